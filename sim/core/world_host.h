// The simulated world behind the ten host calls: the host of both bindings, the native build's
// behind the host seam and the real module's behind the module host.
#pragma once

#include "host_seam.h"

namespace sim {

class WorldHost : public seam::Host {
public:
    // The world counts and logs the registration; a binding that runs the script itself adds
    // starting it, and the switch back to the host after scriptWait.
    void scriptRegister(HINSTANCE__* module, void (*entry)()) override;
    void scriptWait(unsigned long milliseconds) override;
    void nativeInit(unsigned long long hash) override;
    void nativePush64(unsigned long long slot) override;
    unsigned long long* nativeCall() override;
    Dword getTickCount() override;
    short getAsyncKeyState(int key) override;
    HWND__* getForegroundWindow() override;
    Dword getWindowThreadProcessId(HWND__* window, Dword* processId) override;
    Dword getCurrentProcessId() override;
};

}  // namespace sim
