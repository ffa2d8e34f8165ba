// The two Windows calls the frame logic makes: the millisecond tick and the key state.
#pragma once

#include <cstdint>

// Milliseconds since boot; it wraps after 2^32 ms, so elapsed time is always a difference.
using Tick = std::uint32_t;

// Declared here rather than through <windows.h>, which only the module entry needs. Natively a
// fake or simulated host defines them.
#if defined(_WIN32)
extern "C" __declspec(dllimport) unsigned long __stdcall GetTickCount(void);
extern "C" __declspec(dllimport) short __stdcall GetAsyncKeyState(int key);
#else
extern "C" std::uint32_t GetTickCount(void);
extern "C" short GetAsyncKeyState(int key);
#endif

inline Tick readTick() {
    return static_cast<Tick>(GetTickCount());
}

// Down now: bit 0x8000 of the key state. The "pressed since last call" bit is ignored.
inline bool isKeyDown(int virtualKey) {
    return (static_cast<std::uint16_t>(GetAsyncKeyState(virtualKey)) & 0x8000u) != 0;
}
