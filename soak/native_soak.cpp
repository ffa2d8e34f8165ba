// A long native run of a mixed scenario, every frame checked, with the process's memory measured
// before and after. Usage: native_soak [FRAMES] (default 10 million).
#include <malloc.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "fuzz/frame_check.h"

// ---- Every heap allocation of the process is counted ----------------------------------------

namespace {
std::uint64_t gAllocations = 0;
std::uint64_t gFrees = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* block = std::malloc(size ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    if (block) {
        ++gFrees;
    }
    std::free(block);
}
void operator delete[](void* block) noexcept {
    operator delete(block);
}
void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace {

// ---- The scenario -------------------------------------------------------------------------

class Rng {
public:
    std::uint64_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // 0 .. bound - 1
    std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(next() % bound); }
    bool oneIn(std::uint32_t n) { return below(n) == 0; }

private:
    std::uint64_t state_ = 0x2545F4914F6CDD1Dull;
};

std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Counts {
    std::uint64_t toggles = 0, messageFrames = 0, repaints = 0, onFootSteps = 0;
    std::uint64_t badSpeeds = 0, wraps = 0, jumpsBack = 0, stillFrames = 0;
};

// Drives at 60 fps with hitches; F12 tapped and sometimes held; in and out of the car; the speed
// ramping up and down with bad readings mixed in; jumps back and the tick's wrap now and then.
class Scenario {
public:
    check::FrameInput next(std::uint64_t frame) {
        const Tick before = in_.tick;
        if (frame % 500000 == 0) {
            in_.tick = 0xFFFFFFFFu - rng_.below(60000);  // shortly before the wrap
        } else if (rng_.oneIn(100000)) {
            in_.tick -= 1 + rng_.below(5000);
            ++counts.jumpsBack;
        } else if (rng_.oneIn(64)) {
            ++counts.stillFrames;
        } else if (rng_.oneIn(2000)) {
            in_.tick += 100 + rng_.below(3000);  // a hitch
        } else {
            in_.tick += rng_.oneIn(8) ? 17 : 16;
        }
        if (in_.tick < before && before - in_.tick > 0x80000000u) {
            ++counts.wraps;
        }
        for (std::int8_t& drift : in_.drift) {
            drift = rng_.oneIn(32) ? static_cast<std::int8_t>(rng_.below(3)) : 0;
        }
        stepKey();
        stepWorld();
        in_.upperSeed = rng_.next();
        return in_;
    }

    Counts counts;

private:
    void stepKey() {
        if (keyFrames_ > 0) {
            --keyFrames_;
            in_.keyState = static_cast<short>(0x8000 | rng_.below(2));
            return;
        }
        in_.keyState = static_cast<short>(rng_.below(2));
        if (--untilPress_ <= 0) {
            untilPress_ = 30 + static_cast<int>(rng_.below(400));
            keyFrames_ = rng_.oneIn(20) ? 40 + static_cast<int>(rng_.below(210))
                                        : 1 + static_cast<int>(rng_.below(6));
        }
    }

    void stepWorld() {
        if (--untilSeatChange_ <= 0) {
            untilSeatChange_ = 200 + static_cast<int>(rng_.below(3000));
            seated_ = !seated_;
            in_.inVehicle = seated_ ? static_cast<std::uint32_t>(rng_.next()) | 1u : 0u;
            in_.vehicle = static_cast<std::uint32_t>(rng_.next());
            in_.primaryCustom = rng_.oneIn(7) ? 0u : static_cast<std::uint32_t>(rng_.next()) | 4u;
            accel_ = (static_cast<float>(rng_.below(1000)) - 500.0f) / 1000.0f;
        }
        if (rng_.oneIn(1000000)) {
            in_.ped = static_cast<std::uint32_t>(rng_.next());
        }
        speed_ += seated_ ? accel_ : -speed_ / 8.0f;
        if (speed_ < 0.0f || speed_ > 55.0f) {
            accel_ = -accel_;
            speed_ = speed_ < 0.0f ? 0.0f : 55.0f;
        }
        in_.speedBits = floatBits(speed_);
        if (rng_.oneIn(50)) {
            static const std::uint32_t kBad[] = {
                0x7FC00000, 0xFFC00000, 0x7F800000, 0xFF800000,       floatBits(-1.0f),
                0x80000000, 0x00000001, 0x7F7FFFFF, floatBits(1e30f), floatBits(-1e-30f)};
            in_.speedBits = kBad[rng_.below(sizeof kBad / sizeof kBad[0])];
            ++counts.badSpeeds;
        }
    }

    Rng rng_;
    check::FrameInput in_;
    int untilPress_ = 10;
    int keyFrames_ = 0;
    int untilSeatChange_ = 0;
    bool seated_ = false;
    float speed_ = 0.0f;
    float accel_ = 0.1f;
};

// ---- Memory figures -------------------------------------------------------------------------

struct Memory {
    long rssKb = 0;
    long anonKb = 0;  // the part of the resident set that a leak would grow: heap and stacks
    long hwmKb = 0;
    std::size_t heapInUse = 0;  // bytes handed out by malloc and not yet freed
};

long statusField(const char* name) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) {
        return -1;
    }
    char line[256];
    long value = -1;
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

Memory measure() {
    Memory memory;
    memory.rssKb = statusField("VmRSS");
    memory.anonKb = statusField("RssAnon");
    memory.hwmKb = statusField("VmHWM");
    memory.heapInUse = mallinfo2().uordblks;
    return memory;
}

// The resident set also counts mapped files, whose pages the kernel drops and faults back in as it
// likes; anonymous memory and the heap are what a leak grows, and neither may move at all.

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t frames = 10000000;
    if (argc > 1) {
        char* end = nullptr;
        frames = std::strtoull(argv[1], &end, 10);
        if (argc > 2 || *end != '\0' || frames < 1000) {
            std::fprintf(stderr, "usage: native_soak [FRAMES], at least 1000\n");
            return 2;
        }
    }
    // Warm-up: the first toggles give the message its storage; after that nothing may grow.
    const std::uint64_t warmUp = frames / 10 < 20000 ? frames / 10 : 20000;

    Scenario scenario;
    check::start();
    Memory before;
    std::uint64_t allocationsBefore = 0, allocationsOutsideToggles = 0;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        if (frame == warmUp) {
            before = measure();
            allocationsBefore = gAllocations;
        }
        const check::FrameInput input = scenario.next(frame);
        const std::uint64_t allocations = gAllocations;
        const check::FrameOutcome outcome = check::frame(input);
        if (gAllocations != allocations && !outcome.toggled) {
            ++allocationsOutsideToggles;
        }
        Counts& counts = scenario.counts;
        counts.toggles += outcome.toggled;
        counts.messageFrames += outcome.textShown;
        counts.repaints += outcome.colorCalls >= 6;
        counts.onFootSteps += outcome.colorCalls == 3;
    }
    const Memory after = measure();
    const std::uint64_t allocationsAfterWarmUp = gAllocations - allocationsBefore;

    const Counts& counts = scenario.counts;
    std::printf("native soak: %" PRIu64 " frames, every one checked\n", check::framesChecked());
    std::printf("  scenario: %" PRIu64 " toggles, %" PRIu64 " message frames, %" PRIu64
                " repaints, %" PRIu64 " on-foot steps, %" PRIu64 " bad speeds, %" PRIu64
                " still frames, %" PRIu64 " jumps back, %" PRIu64 " tick wraps\n",
                counts.toggles, counts.messageFrames, counts.repaints, counts.onFootSteps,
                counts.badSpeeds, counts.stillFrames, counts.jumpsBack, counts.wraps);
    std::printf("  heap allocations: %" PRIu64 " in all, %" PRIu64 " after the %" PRIu64
                "-frame warm-up, %" PRIu64 " in frames that accepted no toggle\n",
                gAllocations, allocationsAfterWarmUp, warmUp, allocationsOutsideToggles);
    std::printf("  heap in use (mallinfo2): %zu B before, %zu B after\n", before.heapInUse,
                after.heapInUse);
    std::printf(
        "  RssAnon: %ld kB before, %ld kB after; VmRSS: %ld kB before, %ld kB after;"
        " VmHWM: %ld kB before, %ld kB after\n",
        before.anonKb, after.anonKb, before.rssKb, after.rssKb, before.hwmKb, after.hwmKb);

    bool flat = true;
    if (allocationsOutsideToggles != 0) {
        std::printf("FAIL: heap allocation in a frame that accepted no toggle\n");
        flat = false;
    }
    if (after.heapInUse != before.heapInUse) {
        std::printf("FAIL: heap in use changed\n");
        flat = false;
    }
    if (after.anonKb != before.anonKb) {
        std::printf("FAIL: anonymous resident memory changed\n");
        flat = false;
    }
    if (counts.toggles == 0 || counts.repaints == 0 || counts.wraps == 0) {
        std::printf("FAIL: the scenario missed toggles, repaints or the wrap\n");
        flat = false;
    }
    std::printf("  result: %s\n", flat ? "memory flat" : "FAILED");
    return flat ? 0 : 1;
}
