// The five functions of the script-hook library, declared with the exact types its C++ names
// encode.
#pragma once

// The library's signatures take a HINSTANCE; naming the struct ourselves keeps Windows headers out.
struct HINSTANCE__;

// MSVC decorates these declarations into the library's names by itself. GCC mangles differently,
// so on MinGW each function is given its decorated name outright; GNU as takes such a name only
// in quotes. Natively (tests, the simulator) they are plain C++ functions that a fake or
// simulated host defines.
#if defined(_WIN32) && !defined(_MSC_VER)
#define VCC_HOOK_NAME(decorated) __asm__("\"" decorated "\"")
#else
#define VCC_HOOK_NAME(decorated)
#endif

// MinGW calls them through the import library's thunks: GCC cannot spell the import pointer of a
// quoted name. MSVC imports them directly. A stand-in library (the simulator's) defines them with
// these same declarations and exports them through a .def file.
#if defined(_MSC_VER)
#define VCC_HOOK_API __declspec(dllimport)
#else
#define VCC_HOOK_API
#endif

VCC_HOOK_API void scriptRegister(HINSTANCE__* module, void (*entry)())
    VCC_HOOK_NAME("?scriptRegister@@YAXPEAUHINSTANCE__@@P6AXXZ@Z");
VCC_HOOK_API void scriptWait(unsigned long milliseconds) VCC_HOOK_NAME("?scriptWait@@YAXK@Z");
VCC_HOOK_API void nativeInit(unsigned long long hash) VCC_HOOK_NAME("?nativeInit@@YAX_K@Z");
VCC_HOOK_API void nativePush64(unsigned long long slot) VCC_HOOK_NAME("?nativePush64@@YAX_K@Z");
VCC_HOOK_API unsigned long long* nativeCall() VCC_HOOK_NAME("?nativeCall@@YAPEA_KXZ");
