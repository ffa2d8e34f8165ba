// The fake host's five script-hook functions and five Windows calls, bound at link time.
#include "fake_host.h"

#include <stdexcept>

#include "host/script_hook.h"
#include "native_hashes.h"

namespace {

fake::Host gHost;
fake::Call gPending;
bool gInCall = false;
NativeSlot gResult = 0;

}  // namespace

namespace fake {

Host& host() {
    return gHost;
}

void reset() {
    gHost = Host{};
    gPending = Call{};
    gInCall = false;
    gResult = 0;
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

std::vector<NativeHash> hashes() {
    std::vector<NativeHash> out;
    for (const Call& call : gHost.calls) {
        out.push_back(call.hash);
    }
    return out;
}

}  // namespace fake

// Only the module's DllMain registers, and no test here runs it: a call is a fault of the frames.
void scriptRegister(HINSTANCE__*, void (*)()) {
    throw std::logic_error("scriptRegister called from the script");
}

void scriptWait(unsigned long milliseconds) {
    gHost.waits.push_back(milliseconds);
    if (gHost.framesLeft > 0 && --gHost.framesLeft == 0) {
        throw fake::StopLoop{};
    }
}

void nativeInit(unsigned long long hash) {
    if (gInCall) {
        throw std::logic_error("nativeInit before the previous call was made");
    }
    gPending = fake::Call{};
    gPending.hash = hash;
    gInCall = true;
}

void nativePush64(unsigned long long slot) {
    if (!gInCall) {
        throw std::logic_error("nativePush64 outside a call");
    }
    gPending.args.push_back(slot);
}

unsigned long long* nativeCall() {
    if (!gInCall) {
        throw std::logic_error("nativeCall without nativeInit");
    }
    if (hash::takesText(gPending.hash) && !gPending.args.empty()) {
        gPending.text =
            reinterpret_cast<const char*>(static_cast<std::uintptr_t>(gPending.args[0]));
    }
    gHost.calls.push_back(gPending);
    gInCall = false;
    auto answer = gHost.answers.find(gPending.hash);
    gResult = answer == gHost.answers.end() ? 0 : answer->second;
    return &gResult;
}

extern "C" std::uint32_t GetTickCount(void) {
    gHost.systemCalls.push_back("GetTickCount");
    ++gHost.tickReads;
    const Tick now = gHost.tick;
    gHost.tick += gHost.tickStep;
    return now;
}

extern "C" short GetAsyncKeyState(int key) {
    gHost.systemCalls.push_back("GetAsyncKeyState");
    ++gHost.keyReads;
    gHost.keysAsked.push_back(key);
    return key == 0x7B ? gHost.keyState : 0;
}

extern "C" HWND__* GetForegroundWindow(void) {
    gHost.systemCalls.push_back("GetForegroundWindow");
    return gHost.foregroundWindow;
}

// Like Windows, it fills in the process only for a window there is: here the one in front.
extern "C" Dword GetWindowThreadProcessId(HWND__* window, Dword* processId) {
    gHost.systemCalls.push_back("GetWindowThreadProcessId");
    gHost.windowAsked = window;
    gHost.processWanted = processId != nullptr;
    if (window == nullptr || window != gHost.foregroundWindow) {
        return 0;
    }
    if (processId != nullptr) {
        *processId = gHost.windowProcess;
    }
    return desktop::kGameThread;
}

extern "C" Dword GetCurrentProcessId(void) {
    gHost.systemCalls.push_back("GetCurrentProcessId");
    return gHost.currentProcess;
}
