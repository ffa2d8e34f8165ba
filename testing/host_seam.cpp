// The ten host calls of a native build, each forwarded to the host in use: the one place that
// defines them, so a program links the plug-in with this and picks its host at run time.
#include "host_seam.h"

#include <cstdio>
#include <cstdlib>

#include "host/script_hook.h"

namespace {

seam::Host* gHost = nullptr;

seam::Host& host() {
    if (gHost == nullptr) {
        std::fputs("host seam: a host call came before any host was put in use\n", stderr);
        std::abort();
    }
    return *gHost;
}

}  // namespace

void seam::use(Host& host) {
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
