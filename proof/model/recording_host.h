// The recording fake, the unit tests' host: it records every native and Windows call and answers
// from a table the test fills in.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "desktop.h"
#include "host/native_call.h"
#include "host/system.h"
#include "native_protocol.h"

namespace fake {

struct Call {
    NativeHash hash = 0;
    std::vector<NativeSlot> args;
    std::string text;  // the string behind the first argument of a text-taking native
};

// The same call to the game: the same native with the same arguments. A text goes by address, so
// for a text native it is the text behind it that must match.
bool operator==(const Call& a, const Call& b);
inline bool operator!=(const Call& a, const Call& b) {
    return !(a == b);
}
// GoogleTest shows a call as its native's name and typed arguments.
void PrintTo(const Call& call, std::ostream* out);

// A native by its hash alone, for checks of which natives a frame called and in what order;
// shown by its name.
struct Native {
    NativeHash hash = 0;
    Native(NativeHash nativeHash) : hash(nativeHash) {}  // NOLINT: a hash is a native
    bool operator==(const Native& other) const { return hash == other.hash; }
    bool operator!=(const Native& other) const { return hash != other.hash; }
};
void PrintTo(const Native& native, std::ostream* out);

// Thrown by scriptWait once the frame budget is spent, to leave the endless loop.
struct StopLoop {};

// The game's window and process, and another program's, as the plug-in's types hold them.
inline HWND__* const kGameWindow = reinterpret_cast<HWND__*>(std::uintptr_t{desktop::kGameWindow});
inline HWND__* const kOtherWindow =
    reinterpret_cast<HWND__*>(std::uintptr_t{desktop::kOtherWindow});
inline constexpr Dword kGameProcess = desktop::kGameProcess;
inline constexpr Dword kOtherProcess = desktop::kOtherProcess;

class RecordingHost : public ProtocolHost {
public:
    // What it answers, set by the test.
    Tick tick = 0;       // what GetTickCount answers
    Tick tickStep = 0;   // added to tick after each read
    short keyState = 0;  // what GetAsyncKeyState answers for the toggle key
    // Which window is in front (nullptr: none), the process GetWindowThreadProcessId gives for it,
    // and GetCurrentProcessId. The game's window unless a test says otherwise.
    HWND__* foregroundWindow = kGameWindow;
    Dword windowProcess = kGameProcess;
    Dword currentProcess = kGameProcess;
    std::map<NativeHash, NativeSlot> answers;  // raw first result slot; 0 when absent
    int framesLeft = -1;  // scriptWait throws StopLoop when it reaches 0; -1 never

    // What it recorded.
    std::vector<Call> calls;
    int tickReads = 0;
    int keyReads = 0;
    std::vector<int> keysAsked;
    std::vector<std::string> systemCalls;  // every Windows call by name, in order
    HWND__* windowAsked = nullptr;         // GetWindowThreadProcessId's window, last time
    bool processWanted = false;            // and whether it was given a place for the process
    std::vector<unsigned long> waits;

    void scriptRegister(HINSTANCE__* module, void (*entry)()) override;
    void scriptWait(unsigned long milliseconds) override;

private:
    // Records the call and answers from the table; a broken contract throws (ProtocolHost).
    void answer(HostCall& call) override;
    void answerWindows(HostCall& call);
};

// The one recording host, put in use behind the host seam by reset().
RecordingHost& host();
// Puts a fresh recording host in use: nothing recorded and nothing set.
void reset();

// The calls made for one native, in order.
std::vector<Call> callsTo(NativeHash hash);
// The natives called so far, in order.
std::vector<Native> nativesCalled();

}  // namespace fake
