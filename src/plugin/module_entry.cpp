// The module's entry: on process attach, hand the script to the host; on unload, give back what
// the C++ runtime linked into the module keeps for itself.
#include <windows.h>

#include "host/script_hook.h"
#include "plugin/frame_loop.h"

#if defined(VCC_STATIC_LIBSTDCXX)
// libstdc++, linked statically, sets aside a pool at load for throwing when memory runs out and
// never frees it; a module unloaded and loaded again would leave one pool behind each time.
namespace __gnu_cxx {
void __freeres() noexcept;
}
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    // The script is registered once; thread notifications do nothing.
    if (reason == DLL_PROCESS_ATTACH) {
        scriptRegister(module, scriptMain);
    }
#if defined(VCC_STATIC_LIBSTDCXX)
    // Only for FreeLibrary (reserved is null): at process exit the heap goes anyway, and other
    // threads may have died holding its lock.
    if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        __gnu_cxx::__freeres();
    }
#else
    (void)reserved;
#endif
    return TRUE;
}
