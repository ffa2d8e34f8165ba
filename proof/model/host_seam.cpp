// The host calls, each forwarded to the host in use: the one place that defines them. Natively it
// is linked into the program with the plug-in, which picks its host at run time; on Windows it is
// the stand-in ScriptHookV.dll, exporting the five under the decorated names from the module's own
// .def, and the module host answers the Windows five through the module's import table.
#include <cstdio>
#include <cstdlib>

#include "host.h"
#include "host/script_hook.h"

namespace {

Host* gHost = nullptr;

Host& host() {
    if (gHost == nullptr) {
        std::fputs("host seam: a host call came before any host was put in use\n", stderr);
        std::abort();
    }
    return *gHost;
}

}  // namespace

void useHost(Host& host) {
    gHost = &host;
}

void scriptRegister(HINSTANCE__* module, void (*entry)()) {
    host().scriptRegister(module, entry);
}

void scriptWait(unsigned long milliseconds) {
    host().scriptWait(milliseconds);
}

void nativeInit(unsigned long long hash) {
    host().nativeInit(hash);
}

void nativePush64(unsigned long long slot) {
    host().nativePush64(slot);
}

unsigned long long* nativeCall() {
    return host().nativeCall();
}

#if !defined(_WIN32)
extern "C" Dword GetTickCount(void) {
    return host().getTickCount();
}

extern "C" short GetAsyncKeyState(int key) {
    return host().getAsyncKeyState(key);
}

extern "C" HWND__* GetForegroundWindow(void) {
    return host().getForegroundWindow();
}

extern "C" Dword GetWindowThreadProcessId(HWND__* window, Dword* processId) {
    return host().getWindowThreadProcessId(window, processId);
}

extern "C" Dword GetCurrentProcessId(void) {
    return host().getCurrentProcessId();
}
#endif
