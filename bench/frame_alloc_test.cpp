// No frame allocates, except one that accepts a toggle, and that one at most once (the text's
// copy). Global operator new is replaced and malloc, calloc and realloc are interposed, so that
// allocations from C++ and from C are both counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "null_kind.h"
#include "plugin/frame_loop.h"
#include "state/plugin_state.h"

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace {

bool gCounting = false;
int gAllocations = 0;

void* counted(void* pointer) {
    if (gCounting) {
        ++gAllocations;
    }
    return pointer;
}

void* newOrThrow(std::size_t size) {
    void* pointer = __libc_malloc(size == 0 ? 1 : size);
    if (pointer == nullptr) {
        throw std::bad_alloc();
    }
    return counted(pointer);
}

}  // namespace

extern "C" void* malloc(std::size_t size) noexcept {
    return counted(__libc_malloc(size));
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
    return counted(__libc_calloc(count, size));
}
extern "C" void* realloc(void* pointer, std::size_t size) noexcept {
    return counted(__libc_realloc(pointer, size));
}

void* operator new(std::size_t size) {
    return newOrThrow(size);
}
void* operator new[](std::size_t size) {
    return newOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(__libc_malloc(size == 0 ? 1 : size));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(__libc_malloc(size == 0 ? 1 : size));
}
void operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    std::free(pointer);
}

namespace {

constexpr int kFrames = 200;

// Allocations made by one frame; no assertion may run while counting, as gtest allocates.
int allocationsInFrame() {
    gAllocations = 0;
    gCounting = true;
    runFrame();
    gCounting = false;
    return gAllocations;
}

TEST(FrameAllocations, TheCounterSeesBothKinds) {
    gAllocations = 0;
    gCounting = true;
    delete new int(1);
    std::free(std::malloc(8));
    gCounting = false;
    EXPECT_EQ(gAllocations, 2);
}

TEST(FrameAllocations, NoFrameKindAllocates) {
    for (const bench::FrameKind& kind : bench::kFrameKinds) {
        bench::setUpNullHost(kind);
        bench::setUpPlugin(kind);
        int total = 0;
        for (int i = 0; i < kFrames; ++i) {
            nullhost::gAnswers.tick += kind.tickStep;
            total += allocationsInFrame();
        }
        EXPECT_EQ(total, 0) << kind.name;
    }
}

// F12 held down in a car: it toggles every 700 ms, and every frame between shows the message and
// repaints or waits.
TEST(FrameAllocations, OnlyAcceptedTogglesAllocateAndEachAtMostOnce) {
    bench::setUpNullHost(bench::kFrameKinds[2]);  // in a car, primary custom, fast
    resetPluginState();
    nullhost::gAnswers.keyState = static_cast<short>(0x8000);

    int toggles = 0, total = 0;
    for (int i = 0; i < 300; ++i) {
        nullhost::gAnswers.tick += 100;
        const Tick lastToggle = gPlugin.lastToggle;
        const int allocations = allocationsInFrame();
        const bool toggled = gPlugin.lastToggle != lastToggle;
        toggles += toggled;
        total += allocations;
        EXPECT_LE(allocations, toggled ? 1 : 0) << "frame " << i << (toggled ? ", a toggle" : "");
    }
    EXPECT_GE(toggles, 40);
    // The text's storage is kept: once it holds the longer text, no toggle allocates again.
    EXPECT_LE(total, 2);
    EXPECT_EQ(gPlugin.statusText, gPlugin.colorCyclingEnabled ? kTextOn : kTextOff);
}

}  // namespace
