// How every host here takes the plug-in's ten calls, written once: nativeInit opens a native call,
// nativePush64 adds its arguments, nativeCall makes it, with the text behind a text argument
// copied while it is valid; the Windows five come the same way. A host only answers the calls
// (answer) and says what it does with a broken contract (broken), whose wording is here alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host.h"
#include "host/native_call.h"
#include "host/system.h"

// Which of the calls a HostCall is: a native, or one of the Windows five.
enum class CallKind { Native, Tick, Key, Foreground, WindowProcess, CurrentProcess };

// One call the plug-in made, what it asked and what the host answered.
struct HostCall {
    // More than any native of the plug-in takes (5), so that one argument too many still shows.
    static constexpr int kMaxArgs = 6;
    // Room for any text a host here shows; a longer one is cut, and textLength says so.
    static constexpr std::size_t kTextBytes = 256;

    CallKind kind = CallKind::Native;
    // A native's hash and arguments, and the text behind the first argument of one that takes a
    // text (hash::takesText), NUL-terminated; textLength is kTextBytes for a text that did not fit.
    NativeHash hash = 0;
    NativeSlot args[kMaxArgs] = {};
    int argCount = 0;
    char text[kTextBytes] = {};
    std::size_t textLength = 0;
    // The Windows calls' questions: the key asked for; the window asked about, and whether a place
    // for its process id was given.
    int key = 0;
    std::uintptr_t window = 0;
    bool processWanted = false;

    // The answer: a native's first slot, the tick, the key's state (its 16 bits), the window in
    // front, the window's thread (0: no such window) or the current process id.
    NativeSlot result = 0;
    // GetWindowThreadProcessId's process id, written to its place when the thread is not 0.
    Dword process = 0;

    bool takesText() const;
};

class ProtocolHost : public Host {
public:
    void nativeInit(unsigned long long hash) final;
    void nativePush64(unsigned long long slot) final;
    unsigned long long* nativeCall() final;
    Dword getTickCount() final;
    short getAsyncKeyState(int key) final;
    HWND__* getForegroundWindow() final;
    Dword getWindowThreadProcessId(HWND__* window, Dword* processId) final;
    Dword getCurrentProcessId() final;

    // Whether a native call is open: nativeInit made, its nativeCall not yet.
    bool inCall() const { return inCall_; }
    // What must come next while a call is open: "nativeCall() to end NAME(ARGS)".
    std::string closingCall() const;

protected:
    // Answers one call the protocol let through: fills in call.result (and call.process).
    virtual void answer(HostCall& call) = 0;
    // The plug-in broke the host's contract: `what` broke, what the contract expected, what came.
    // By default thrown as std::logic_error(what), for a unit test to fail on. A host that returns
    // goes on: the call is dropped, and a native answers a zero slot.
    virtual void broken(const std::string& what, const std::string& expected,
                        const std::string& actual);
    // For a host's scriptWait (or any call of its own): a fault while a native call is open.
    void outsideCall(const char* name);

private:
    HostCall& ask(CallKind kind, const char* name);
    bool copyText();

    HostCall native_;  // the open native call, or the last one made
    HostCall system_;  // the last Windows call
    bool inCall_ = false;
    NativeSlot resultSlot_ = 0;  // where nativeCall's answer stays until the next call
};
