// The host's side of the plug-in's calls: the bookkeeping of a native call, the copy of its text,
// and the wording of every broken contract, for all hosts alike.
#include "native_protocol.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "call_text.h"
#include "native_hashes.h"
#include "text.h"

bool HostCall::takesText() const {
    return kind == CallKind::Native && hash::takesText(hash) && argCount > 0;
}

std::string ProtocolHost::closingCall() const {
    return "nativeCall() to end " + natives::callText(native_.hash, native_.args,
                                                      static_cast<std::size_t>(native_.argCount),
                                                      nullptr);
}

void ProtocolHost::broken(const std::string& what, const std::string&, const std::string&) {
    throw std::logic_error(what);
}

void ProtocolHost::outsideCall(const char* name) {
    if (inCall_) {
        broken(std::string(name) + " inside an open native call", closingCall(), name);
    }
}

void ProtocolHost::nativeInit(unsigned long long hash) {
    if (inCall_) {
        broken("nativeInit before the previous native call was made", closingCall(),
               "nativeInit(" + text::hex(hash) + ")");
    }
    native_ = HostCall{};
    native_.hash = hash;
    inCall_ = true;
}

void ProtocolHost::nativePush64(unsigned long long slot) {
    const auto push = [slot] { return "nativePush64(" + text::hex(slot) + ")"; };
    if (!inCall_) {
        broken("nativePush64 outside a native call", "nativeInit(HASH) before an argument", push());
        return;
    }
    if (native_.argCount == HostCall::kMaxArgs) {
        broken("too many arguments for any native",
               "at most 5 arguments, the most a native of the plug-in takes",
               push() + " as argument " + std::to_string(HostCall::kMaxArgs + 1));
        return;
    }
    native_.args[native_.argCount++] = slot;
}

unsigned long long* ProtocolHost::nativeCall() {
    resultSlot_ = 0;
    if (!inCall_) {
        broken("nativeCall without nativeInit", "nativeInit(HASH) before nativeCall()",
               "nativeCall()");
        return &resultSlot_;
    }
    inCall_ = false;
    if (copyText()) {
        answer(native_);
        resultSlot_ = native_.result;
    }
    return &resultSlot_;
}

// Copied now: the plug-in's text need only stay valid for the call. False for a null text.
bool ProtocolHost::copyText() {
    if (!native_.takesText()) {
        return true;
    }
    const char* text = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(native_.args[0]));
    if (text == nullptr) {
        broken("a text native got a null string", "the address of a text",
               natives::callText(native_.hash, native_.args,
                                 static_cast<std::size_t>(native_.argCount), nullptr));
        return false;
    }
    native_.textLength = strnlen(text, HostCall::kTextBytes);
    const std::size_t kept = std::min(native_.textLength, HostCall::kTextBytes - 1);
    std::memcpy(native_.text, text, kept);
    native_.text[kept] = '\0';
    return true;
}

HostCall& ProtocolHost::ask(CallKind kind, const char* name) {
    outsideCall(name);
    system_.kind = kind;
    system_.key = 0;
    system_.window = 0;
    system_.processWanted = false;
    system_.result = 0;
    system_.process = 0;
    return system_;
}

Dword ProtocolHost::getTickCount() {
    HostCall& call = ask(CallKind::Tick, "GetTickCount");
    answer(call);
    return static_cast<Dword>(call.result);
}

short ProtocolHost::getAsyncKeyState(int key) {
    HostCall& call = ask(CallKind::Key, "GetAsyncKeyState");
    call.key = key;
    answer(call);
    return static_cast<short>(static_cast<std::uint16_t>(call.result));
}

HWND__* ProtocolHost::getForegroundWindow() {
    HostCall& call = ask(CallKind::Foreground, "GetForegroundWindow");
    answer(call);
    return reinterpret_cast<HWND__*>(static_cast<std::uintptr_t>(call.result));
}

// Like Windows, the process id is written only for a window there is.
Dword ProtocolHost::getWindowThreadProcessId(HWND__* window, Dword* processId) {
    HostCall& call = ask(CallKind::WindowProcess, "GetWindowThreadProcessId");
    call.window = reinterpret_cast<std::uintptr_t>(window);
    call.processWanted = processId != nullptr;
    answer(call);
    if (call.result != 0 && processId != nullptr) {
        *processId = call.process;
    }
    return static_cast<Dword>(call.result);
}

Dword ProtocolHost::getCurrentProcessId() {
    HostCall& call = ask(CallKind::CurrentProcess, "GetCurrentProcessId");
    answer(call);
    return static_cast<Dword>(call.result);
}
