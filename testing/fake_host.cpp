// The fake host behind the host seam: every call recorded, every answer from the table.
#include "fake_host.h"

#include <stdexcept>

#include "host_seam.h"
#include "native_hashes.h"

namespace {

fake::Host gHost;
fake::Call gPending;
bool gInCall = false;
NativeSlot gResult = 0;

class Recorder : public seam::Host {
public:
    // Only the module's DllMain registers, and no test here runs it: a call is a fault of the
    // frames.
    void scriptRegister(HINSTANCE__*, void (*)()) override {
        throw std::logic_error("scriptRegister called from the script");
    }

    void scriptWait(unsigned long milliseconds) override {
        gHost.waits.push_back(milliseconds);
        if (gHost.framesLeft > 0 && --gHost.framesLeft == 0) {
            throw fake::StopLoop{};
        }
    }

    void nativeInit(unsigned long long hash) override {
        if (gInCall) {
            throw std::logic_error("nativeInit before the previous call was made");
        }
        gPending = fake::Call{};
        gPending.hash = hash;
        gInCall = true;
    }

    void nativePush64(unsigned long long slot) override {
        if (!gInCall) {
            throw std::logic_error("nativePush64 outside a call");
        }
        gPending.args.push_back(slot);
    }

    unsigned long long* nativeCall() override {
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

    Dword getTickCount() override {
        gHost.systemCalls.push_back("GetTickCount");
        ++gHost.tickReads;
        const Tick now = gHost.tick;
        gHost.tick += gHost.tickStep;
        return now;
    }

    short getAsyncKeyState(int key) override {
        gHost.systemCalls.push_back("GetAsyncKeyState");
        ++gHost.keyReads;
        gHost.keysAsked.push_back(key);
        return key == desktop::kF12 ? gHost.keyState : 0;
    }

    HWND__* getForegroundWindow() override {
        gHost.systemCalls.push_back("GetForegroundWindow");
        return gHost.foregroundWindow;
    }

    // Like Windows, it fills in the process only for a window there is: here the one in front.
    Dword getWindowThreadProcessId(HWND__* window, Dword* processId) override {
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

    Dword getCurrentProcessId() override {
        gHost.systemCalls.push_back("GetCurrentProcessId");
        return gHost.currentProcess;
    }
};

Recorder gRecorder;

}  // namespace

namespace fake {

Host& host() {
    return gHost;
}

void reset() {
    seam::use(gRecorder);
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

std::vector<Native> nativesCalled() {
    std::vector<Native> out;
    for (const Call& call : gHost.calls) {
        out.push_back(call.hash);
    }
    return out;
}

}  // namespace fake
