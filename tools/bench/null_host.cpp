// The null host's five script-hook functions and five Windows calls: no work, fixed answers.
// Defined here rather than behind the host seam, on purpose: the seam's indirect call would cost
// more than these calls do, and move every count and ratio the instruction gate compares.
#include "null_host.h"

#include "host/script_hook.h"

namespace nullhost {
Answers gAnswers;
}  // namespace nullhost

namespace {
const NativeSlot* gResult = nullhost::gAnswers.slots;
}  // namespace

void scriptRegister(HINSTANCE__*, void (*)()) {}

void scriptWait(unsigned long) {}

void nativeInit(unsigned long long hash) {
    gResult = &nullhost::gAnswers.slots[hash >> 56];
}

void nativePush64(unsigned long long) {}

unsigned long long* nativeCall() {
    return const_cast<NativeSlot*>(gResult);
}

extern "C" std::uint32_t GetTickCount(void) {
    return nullhost::gAnswers.tick;
}

extern "C" short GetAsyncKeyState(int) {
    return nullhost::gAnswers.keyState;
}

extern "C" HWND__* GetForegroundWindow(void) {
    return nullhost::gAnswers.foregroundWindow;
}

extern "C" Dword GetWindowThreadProcessId(HWND__*, Dword* processId) {
    if (processId != nullptr) {
        *processId = nullhost::gAnswers.windowProcess;
    }
    return 1;
}

extern "C" Dword GetCurrentProcessId(void) {
    return nullhost::gAnswers.currentProcess;
}
