// A broken test module: registers on every DllMain notification, thread attach included.
#include <windows.h>

#include "host/script_hook.h"

namespace {
void entry() {
    for (;;) {
        scriptWait(0);
    }
}
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
    scriptRegister(module, entry);
    return TRUE;
}
