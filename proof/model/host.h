// The ten calls the plug-in makes of its host, as the one interface every host here implements:
// the recording fake, the frame model's checking host and the simulated world.
#pragma once

#include "host/system.h"

struct HINSTANCE__;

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

// The host that the script-hook library's five calls go to from now on (natively the Windows five
// too), defined by proof/model/host_seam.cpp: natively linked into the program, on Windows the
// stand-in ScriptHookV.dll, which exports it to the module host.
#if defined(_WIN32) && defined(VCC_BUILDING_STANDIN)
#define VCC_SEAM_API __declspec(dllexport)
#elif defined(_WIN32)
#define VCC_SEAM_API __declspec(dllimport)
#else
#define VCC_SEAM_API
#endif
VCC_SEAM_API void useHost(Host& host);
