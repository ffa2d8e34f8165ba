// A broken test module whose script misbehaves once it runs. It reads the clock, F12 and which
// window is in front as a real script does (so it imports what the host patches); built with
// VCC_ENTRY_RETURNS its entry returns after three frames, with VCC_CRASHES it writes through a null
// pointer in frame 2, with VCC_REGISTERS_AGAIN it registers a second script from its running one
// in frame 1, which a host must refuse rather than drop the script it runs on, else it calls a
// native that the game does not have.
#include <windows.h>

#include "host/script_hook.h"

namespace {
HINSTANCE gModule = nullptr;

void entry() {
    for (int frame = 0;; ++frame) {
#if defined(VCC_ENTRY_RETURNS)
        if (frame == 3) {
            return;
        }
#elif defined(VCC_CRASHES)
        if (frame == 2) {
            *static_cast<volatile int*>(nullptr) = frame;
        }
#elif defined(VCC_REGISTERS_AGAIN)
        if (frame == 1) {
            scriptRegister(gModule, entry);
        }
#else
        nativeInit(0x00C0FFEE00C0FFEEull);
        nativeCall();
#endif
        DWORD process = 0;
        if (GetAsyncKeyState(VK_F12) < 0 &&
            GetWindowThreadProcessId(GetForegroundWindow(), &process) != 0 &&
            process == GetCurrentProcessId() && GetTickCount() == 0) {
            return;
        }
        scriptWait(0);
    }
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        gModule = module;
        scriptRegister(module, entry);
    }
    return TRUE;
}
