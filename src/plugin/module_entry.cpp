// The module's entry: on process attach, hand the script to the host; nothing else, ever.
#include <windows.h>

#include "host/script_hook.h"
#include "plugin/frame_loop.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
    // Thread attach and detach, and process detach, do nothing: the script is registered once.
    if (reason == DLL_PROCESS_ATTACH) {
        scriptRegister(module, scriptMain);
    }
    return TRUE;
}
