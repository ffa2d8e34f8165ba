// A fake script host for unit tests: records every native call and answers from a table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/native_call.h"
#include "host/system.h"

namespace fake {

struct Call {
    NativeHash hash = 0;
    std::vector<NativeSlot> args;
    std::string text;  // the string behind the first argument of a text-taking native
};

// Thrown by scriptWait once the frame budget is spent, to leave the endless loop.
struct StopLoop {};

struct Host {
    Tick tick = 0;                             // what GetTickCount answers
    Tick tickStep = 0;                         // added to tick after each read
    short keyState = 0;                        // what GetAsyncKeyState answers for F12
    std::map<NativeHash, NativeSlot> answers;  // raw first result slot; 0 when absent
    std::vector<Call> calls;
    int tickReads = 0;
    int keyReads = 0;
    std::vector<int> keysAsked;
    std::vector<unsigned long> waits;
    int framesLeft = -1;  // scriptWait throws StopLoop when it reaches 0; -1 never
    HINSTANCE__* registeredModule = nullptr;
    void (*registeredEntry)() = nullptr;
    int registrations = 0;
};

Host& host();
void reset();

// The calls made for one native, in order.
std::vector<Call> callsTo(NativeHash hash);
std::vector<NativeHash> hashes();

}  // namespace fake
