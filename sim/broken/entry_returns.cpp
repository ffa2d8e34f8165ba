// A broken test module: its script runs three frames, reading the clock and F12 as a real one
// does, then its entry returns.
#include <windows.h>

#include "host/script_hook.h"

namespace {
void entry() {
    for (int frame = 0; frame < 3; ++frame) {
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
