// A broken test module: its script, which reads the clock and F12 as a real one does, calls a
// native that the game does not have.
#include <windows.h>

#include "host/script_hook.h"

namespace {
void entry() {
    for (;;) {
        nativeInit(0x00C0FFEE00C0FFEEull);
        nativeCall();
        if (GetAsyncKeyState(VK_F12) < 0 && GetTickCount() == 0) {
            break;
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
