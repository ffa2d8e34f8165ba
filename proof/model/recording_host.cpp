// The recording fake: every call recorded, every answer from the table; its calls compared as the
// game sees them and printed by name.
#include "recording_host.h"

#include <ostream>
#include <stdexcept>

#include "call_text.h"
#include "native_hashes.h"
#include "plugin_rules.h"

namespace fake {

namespace {

RecordingHost gHost;

}  // namespace

// Only the module's DllMain registers, and no test here runs it: a call is a fault of the frames.
void RecordingHost::scriptRegister(HINSTANCE__*, void (*)()) {
    throw std::logic_error("scriptRegister called from the script");
}

void RecordingHost::scriptWait(unsigned long milliseconds) {
    waits.push_back(milliseconds);
    if (framesLeft > 0 && --framesLeft == 0) {
        throw StopLoop{};
    }
}

void RecordingHost::nativeInit(unsigned long long hash) {
    if (inCall_) {
        throw std::logic_error("nativeInit before the previous call was made");
    }
    pending_ = Call{};
    pending_.hash = hash;
    inCall_ = true;
}

void RecordingHost::nativePush64(unsigned long long slot) {
    if (!inCall_) {
        throw std::logic_error("nativePush64 outside a call");
    }
    pending_.args.push_back(slot);
}

unsigned long long* RecordingHost::nativeCall() {
    if (!inCall_) {
        throw std::logic_error("nativeCall without nativeInit");
    }
    if (hash::takesText(pending_.hash) && !pending_.args.empty()) {
        pending_.text =
            reinterpret_cast<const char*>(static_cast<std::uintptr_t>(pending_.args[0]));
    }
    calls.push_back(pending_);
    inCall_ = false;
    auto answer = answers.find(pending_.hash);
    result_ = answer == answers.end() ? 0 : answer->second;
    return &result_;
}

Dword RecordingHost::getTickCount() {
    systemCalls.push_back("GetTickCount");
    ++tickReads;
    const Tick now = tick;
    tick += tickStep;
    return now;
}

short RecordingHost::getAsyncKeyState(int key) {
    systemCalls.push_back("GetAsyncKeyState");
    ++keyReads;
    keysAsked.push_back(key);
    return key == rules::kToggleKey ? keyState : 0;
}

HWND__* RecordingHost::getForegroundWindow() {
    systemCalls.push_back("GetForegroundWindow");
    return foregroundWindow;
}

// Like Windows, it fills in the process only for a window there is: here the one in front.
Dword RecordingHost::getWindowThreadProcessId(HWND__* window, Dword* processId) {
    systemCalls.push_back("GetWindowThreadProcessId");
    windowAsked = window;
    processWanted = processId != nullptr;
    if (window == nullptr || window != foregroundWindow) {
        return 0;
    }
    if (processId != nullptr) {
        *processId = windowProcess;
    }
    return desktop::kGameThread;
}

Dword RecordingHost::getCurrentProcessId() {
    systemCalls.push_back("GetCurrentProcessId");
    return currentProcess;
}

RecordingHost& host() {
    return gHost;
}

void reset() {
    gHost = RecordingHost{};
    useHost(gHost);
}

std::vector<Call> callsTo(NativeHash hash) {
    std::vector<Call> out;
    for (const Call& call : gHost.calls) {
        if (call.hash == hash) {
            out.push_back(call);
        }
    }
    return out;
}

std::vector<Native> nativesCalled() {
    std::vector<Native> out;
    for (const Call& call : gHost.calls) {
        out.push_back(call.hash);
    }
    return out;
}

bool operator==(const Call& a, const Call& b) {
    if (a.hash != b.hash || a.args.size() != b.args.size()) {
        return false;
    }
    if (hash::takesText(a.hash)) {
        return a.text == b.text && (a.args.empty() || (a.args[0] == 0) == (b.args[0] == 0));
    }
    return a.args == b.args;
}

void PrintTo(const Call& call, std::ostream* out) {
    *out << natives::callText(call.hash, call.args.data(), call.args.size(), call.text.c_str());
}

void PrintTo(const Native& native, std::ostream* out) {
    const natives::NativeInfo* info = natives::find(native.hash);
    *out << (info != nullptr ? info->name : "native " + natives::hexText(native.hash));
}

}  // namespace fake
