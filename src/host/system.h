// The Windows calls the frame logic makes: the millisecond tick, the key state, and which
// program's window is in front.
#pragma once

#include <cstdint>

// Milliseconds since boot; it wraps after 2^32 ms, so elapsed time is always a difference.
using Tick = std::uint32_t;

// Declared here rather than through <windows.h>, which only the module entry needs, with the
// types <windows.h> gives them (HWND is HWND__*, DWORD unsigned long), so that a file may include
// both. Natively a fake or simulated host defines them.
struct HWND__;
#if defined(_WIN32)
using Dword = unsigned long;
#define VCC_SYSTEM_API __declspec(dllimport)
#define VCC_SYSTEM_CALL __stdcall
#else
using Dword = std::uint32_t;
#define VCC_SYSTEM_API
#define VCC_SYSTEM_CALL
#endif

extern "C" {
// KERNEL32.dll
VCC_SYSTEM_API Dword VCC_SYSTEM_CALL GetTickCount(void);
VCC_SYSTEM_API Dword VCC_SYSTEM_CALL GetCurrentProcessId(void);
// USER32.dll
VCC_SYSTEM_API short VCC_SYSTEM_CALL GetAsyncKeyState(int key);
VCC_SYSTEM_API HWND__* VCC_SYSTEM_CALL GetForegroundWindow(void);
VCC_SYSTEM_API Dword VCC_SYSTEM_CALL GetWindowThreadProcessId(HWND__* window, Dword* processId);
}

inline Tick readTick() {
    return static_cast<Tick>(GetTickCount());
}

// Down now: bit 0x8000 of the key state. The "pressed since last call" bit is ignored.
inline bool isKeyDown(int virtualKey) {
    return (static_cast<std::uint16_t>(GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}

// The key state is the whole desktop's: a key counts for the game only while a window of the
// game's own process is in front. Asked afresh each time; no window in front means no.
inline bool gameWindowInFront() {
    HWND__* const window = GetForegroundWindow();
    if (window == nullptr) {
        return false;
    }
    Dword processId = 0;  // stays 0 if the window is gone by now
    GetWindowThreadProcessId(window, &processId);
    return processId == GetCurrentProcessId();
}
