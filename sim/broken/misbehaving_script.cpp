// A broken test module whose script misbehaves once it runs. It reads the clock and F12 as a
// real script does; built with VCC_ENTRY_RETURNS its entry returns after three frames, else it
// calls a native that the game does not have.
#include <windows.h>

#include "host/script_hook.h"

namespace {
void entry() {
    for (int frame = 0;; ++frame) {
#ifdef VCC_ENTRY_RETURNS
        if (frame == 3) {
            return;
        }
#else
        nativeInit(0x00C0FFEE00C0FFEEull);
        nativeCall();
#endif
        if (GetAsyncKeyState(VK_F12) < 0 && GetTickCount() == 0) {
            return;
        }
        scriptWait(0);
    }
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        scriptRegister(module, entry);
    }
    return TRUE;
}
