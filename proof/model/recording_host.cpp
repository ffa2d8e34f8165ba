// The recording fake: every call recorded, every answer from the table; its calls compared as the
// game sees them and printed by name.
#include "recording_host.h"

#include <ostream>
#include <stdexcept>

#include "call_text.h"
#include "native_hashes.h"
#include "plugin_rules.h"
#include "text.h"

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

void RecordingHost::answer(HostCall& call) {
    if (call.kind != CallKind::Native) {
        answerWindows(call);
        return;
    }
    Call made;
    made.hash = call.hash;
    made.args.assign(call.args, call.args + call.argCount);
    if (call.takesText()) {
        made.text = call.text;
    }
    calls.push_back(made);
    const auto answer = answers.find(call.hash);
    call.result = answer == answers.end() ? 0 : answer->second;
}

// Each Windows call by name, and what it was asked; like Windows, the process of a window is
// told only for a window there is, here the one in front.
void RecordingHost::answerWindows(HostCall& call) {
    switch (call.kind) {
        case CallKind::Tick:
            systemCalls.push_back("GetTickCount");
            ++tickReads;
            call.result = tick;
            tick += tickStep;
            break;
        case CallKind::Key:
            systemCalls.push_back("GetAsyncKeyState");
            ++keyReads;
            keysAsked.push_back(call.key);
            call.result = static_cast<std::uint16_t>(call.key == rules::kToggleKey ? keyState : 0);
            break;
        case CallKind::Foreground:
            systemCalls.push_back("GetForegroundWindow");
            call.result = reinterpret_cast<std::uintptr_t>(foregroundWindow);
            break;
        case CallKind::WindowProcess:
            systemCalls.push_back("GetWindowThreadProcessId");
            windowAsked = reinterpret_cast<HWND__*>(call.window);
            processWanted = call.processWanted;
            if (windowAsked != nullptr && windowAsked == foregroundWindow) {
                call.result = desktop::kGameThread;
                call.process = windowProcess;
            }
            break;
        case CallKind::CurrentProcess:
            systemCalls.push_back("GetCurrentProcessId");
            call.result = currentProcess;
            break;
        case CallKind::Native:
            break;
    }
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
    *out << (info != nullptr ? info->name : "native " + text::hex(native.hash));
}

}  // namespace fake
