// A broken test module: it imports one function that the loader cannot supply (from a DLL that
// does not exist, or that lacks it, depending on the import library it is linked with).
#include <windows.h>

extern "C" void vccAbsentFunction();

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        vccAbsentFunction();
    }
    return TRUE;
}
