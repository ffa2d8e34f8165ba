// How the stand-in ScriptHookV.dll hands the five host functions to the simulator's host program.
#pragma once

struct HINSTANCE__;

struct HostBridge {
    void (*scriptRegister)(HINSTANCE__* module, void (*entry)());
    void (*scriptWait)(unsigned long milliseconds);
    void (*nativeInit)(unsigned long long hash);
    void (*nativePush64)(unsigned long long slot);
    unsigned long long* (*nativeCall)();
};

#ifdef VCC_BUILDING_STANDIN
#define VCC_BRIDGE_API __declspec(dllexport)
#else
#define VCC_BRIDGE_API __declspec(dllimport)
#endif

// Called by the host program before it loads any plug-in.
extern "C" VCC_BRIDGE_API void vccBindHost(const HostBridge* bridge);
