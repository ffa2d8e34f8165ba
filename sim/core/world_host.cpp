// Each host call handed to the one simulated world, in the world's own types.
#include "core/world_host.h"

#include <cstdint>

#include "core/cli.h"

namespace sim {

void WorldHost::scriptRegister(HINSTANCE__*, void (*)()) {
    world().registerScript();
}

void WorldHost::scriptWait(unsigned long milliseconds) {
    world().scriptWait(milliseconds);
}

void WorldHost::nativeInit(unsigned long long hash) {
    world().nativeInit(hash);
}

void WorldHost::nativePush64(unsigned long long slot) {
    world().nativePush64(slot);
}

unsigned long long* WorldHost::nativeCall() {
    return world().nativeCall();
}

Dword WorldHost::getTickCount() {
    return world().getTickCount();
}

short WorldHost::getAsyncKeyState(int key) {
    return world().getAsyncKeyState(key);
}

HWND__* WorldHost::getForegroundWindow() {
    return reinterpret_cast<HWND__*>(world().getForegroundWindow());
}

// The world speaks in 32-bit process ids; on Windows a Dword is one, but of another C++ type.
Dword WorldHost::getWindowThreadProcessId(HWND__* window, Dword* processId) {
    std::uint32_t process = processId != nullptr ? *processId : 0;
    const Dword thread = world().getWindowThreadProcessId(
        reinterpret_cast<std::uintptr_t>(window), processId != nullptr ? &process : nullptr);
    if (processId != nullptr) {
        *processId = process;
    }
    return thread;
}

Dword WorldHost::getCurrentProcessId() {
    return world().getCurrentProcessId();
}

}  // namespace sim
