// The ten calls the plug-in makes of its host, as one interface: every host here implements it,
// natively behind the one file that defines the calls (host_seam.cpp), on Windows behind the
// module host's stand-in library and import patches.
#pragma once

#include "host/system.h"

struct HINSTANCE__;

namespace seam {

class Host {
public:
    virtual ~Host() = default;

    // The script-hook library's five.
    virtual void scriptRegister(HINSTANCE__* module, void (*entry)()) = 0;
    virtual void scriptWait(unsigned long milliseconds) = 0;
    virtual void nativeInit(unsigned long long hash) = 0;
    virtual void nativePush64(unsigned long long slot) = 0;
    virtual unsigned long long* nativeCall() = 0;

    // The Windows five.
    virtual Dword getTickCount() = 0;
    virtual short getAsyncKeyState(int key) = 0;
    virtual HWND__* getForegroundWindow() = 0;
    virtual Dword getWindowThreadProcessId(HWND__* window, Dword* processId) = 0;
    virtual Dword getCurrentProcessId() = 0;
};

// The stack every host here gives the plug-in's script, on a fiber or a ucontext alike.
inline constexpr unsigned kScriptStackBytes = 1u << 20;

// Natively: the host the ten calls go to from now on.
void use(Host& host);

}  // namespace seam
