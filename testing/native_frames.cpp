// The host functions bound at link time to the checking host, and frames run by calling the
// plug-in's runFrame directly, so its state can be checked as well as its calls.
#include "native_frames.h"

#include "host/script_hook.h"
#include "plugin/frame_loop.h"
#include "state/plugin_state.h"

namespace check {

void start() {
    resetPluginState();
    startModel();
}

FrameOutcome frame(const FrameInput& input) {
    beginFrame(input);
    runFrame();
    const FrameOutcome outcome = endFrame();
    if (gPlugin.colorInterval < 0 || gPlugin.colorInterval > 900) {
        fail("the interval left 0..900");
    }
    if (outcome.interval >= 0 && gPlugin.colorInterval != outcome.interval) {
        fail("the interval is not the one for this speed");
    }
    if (gPlugin.colorCyclingEnabled != modelCycling()) {
        fail("cycling is not in the state the presses put it in");
    }
    return outcome;
}

}  // namespace check

void scriptRegister(HINSTANCE__*, void (*)()) {
    check::fail("scriptRegister called from a frame");
}

void scriptWait(unsigned long) {
    check::fail("scriptWait called from inside a frame");
}

void nativeInit(unsigned long long hash) {
    check::hostNativeInit(hash);
}

void nativePush64(unsigned long long slot) {
    check::hostNativePush64(slot);
}

unsigned long long* nativeCall() {
    return check::hostNativeCall();
}

extern "C" std::uint32_t GetTickCount(void) {
    return check::hostGetTickCount();
}

extern "C" short GetAsyncKeyState(int key) {
    return check::hostGetAsyncKeyState(key);
}

extern "C" HWND__* GetForegroundWindow(void) {
    return check::hostGetForegroundWindow();
}

extern "C" Dword GetWindowThreadProcessId(HWND__* window, Dword* processId) {
    return check::hostGetWindowThreadProcessId(window, processId);
}

extern "C" Dword GetCurrentProcessId(void) {
    return check::hostGetCurrentProcessId();
}
