// A script host that does nothing: each call costs only its own call and return, so what a frame
// costs above it is the plug-in's.
#pragma once

#include <cstdint>

#include "desktop.h"
#include "host/native_call.h"
#include "host/system.h"

namespace nullhost {

// What the host answers, set up before the frames of one kind; read, never written, by the host.
struct Answers {
    Tick tick = 0;       // GetTickCount
    short keyState = 0;  // GetAsyncKeyState, whatever the key
    // GetForegroundWindow, the process GetWindowThreadProcessId fills in, GetCurrentProcessId:
    // the game's window is in front.
    HWND__* foregroundWindow = reinterpret_cast<HWND__*>(std::uintptr_t{desktop::kGameWindow});
    Dword windowProcess = desktop::kGameProcess;
    Dword currentProcess = desktop::kGameProcess;
    // The first result slot of each native, by the top byte of its hash: the natives the plug-in
    // calls all differ there, so finding an answer is one load.
    NativeSlot slots[256] = {};
};

extern Answers gAnswers;

inline void answer(NativeHash hash, NativeSlot slot) {
    gAnswers.slots[hash >> 56] = slot;
}

}  // namespace nullhost
