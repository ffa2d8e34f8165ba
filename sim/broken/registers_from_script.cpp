// A broken test module: registers once from its DllMain, then its running script registers again
// in frame 1, which a host must refuse rather than drop the script it is running on. It reads the
// clock, F12 and which window is in front as a real script does (so it imports what the host
// patches).
#include <windows.h>

#include "host/script_hook.h"

namespace {
HINSTANCE gModule = nullptr;

void entry() {
    for (int frame = 0;; ++frame) {
        if (frame == 1) {
            scriptRegister(gModule, entry);
        }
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
