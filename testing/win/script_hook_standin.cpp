// The stand-in ScriptHookV.dll: the five host functions under their decorated names, forwarded
// to the simulator's host program.
#include <cstdio>
#include <cstdlib>

#include "host/script_hook.h"
#include "win/host_bridge.h"

namespace {

const HostBridge* gBridge = nullptr;

const HostBridge& bridge() {
    if (gBridge == nullptr) {
        std::fputs("ScriptHookV stand-in: called before the host program bound it\n", stderr);
        std::abort();
    }
    return *gBridge;
}

}  // namespace

extern "C" void vccBindHost(const HostBridge* b) {
    gBridge = b;
}

void scriptRegister(HINSTANCE__* module, void (*entry)()) {
    bridge().scriptRegister(module, entry);
}

void scriptWait(unsigned long milliseconds) {
    bridge().scriptWait(milliseconds);
}

void nativeInit(unsigned long long hash) {
    bridge().nativeInit(hash);
}

void nativePush64(unsigned long long slot) {
    bridge().nativePush64(slot);
}

unsigned long long* nativeCall() {
    return bridge().nativeCall();
}
