// Calls each of the five host functions once, so that the object compiled for the MSVC ABI
// names exactly what an MSVC build of the module imports.
#include "host/script_hook.h"

void callEveryHookFunction() {
    scriptRegister(nullptr, nullptr);
    scriptWait(0);
    nativeInit(0);
    nativePush64(0);
    nativeCall();
}
