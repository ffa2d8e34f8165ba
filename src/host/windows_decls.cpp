// Compiled in the Windows build only: our own declarations of the Windows calls agree with
// <windows.h>, so a file that includes both compiles and each function has the header's type.
#include <windows.h>

#include <type_traits>

#include "host/system.h"

static_assert(std::is_same_v<decltype(&GetTickCount), DWORD(WINAPI*)(void)>);
static_assert(std::is_same_v<decltype(&GetCurrentProcessId), DWORD(WINAPI*)(void)>);
static_assert(std::is_same_v<decltype(&GetAsyncKeyState), SHORT(WINAPI*)(int)>);
static_assert(std::is_same_v<decltype(&GetForegroundWindow), HWND(WINAPI*)(void)>);
static_assert(std::is_same_v<decltype(&GetWindowThreadProcessId), DWORD(WINAPI*)(HWND, LPDWORD)>);
static_assert(std::is_same_v<Dword, DWORD>);
