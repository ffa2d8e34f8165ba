// A long native run of the mixed drive, every frame checked, with the process's memory measured
// before and after.
#include <malloc.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "command_line.h"
#include "mixed_drive.h"
#include "native_frames.h"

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

void printUsage() {
    std::printf(
        "usage: native_soak [FRAMES]\n"
        "Plays FRAMES frames (10000000 by default) of a mixed drive through the plug-in's own\n"
        "sources, every frame checked. Fails if a frame that accepted no toggle allocates, if the\n"
        "heap or the anonymous resident memory moves after the warm-up, or if the drive missed\n"
        "toggles, repaints, the tick's wrap or a press ignored with another window in front.\n"
        "FRAMES is at least %" PRIu64 ", the fewest in which the drive meets all of these.\n",
        soak::kLeastFrames);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && cli::isHelp(argv[1])) {
        printUsage();
        return 0;
    }
    if (const char* option = cli::strayOption(argc, argv)) {
        std::fprintf(stderr, "native_soak: unknown option '%s' (try native_soak --help)\n", option);
        return 2;
    }
    std::uint64_t frames = 10000000;
    if (argc > 2) {
        std::fprintf(stderr,
                     "native_soak: one argument at most, FRAMES (try native_soak --help)\n");
        return 2;
    }
    if (argc == 2 && (!cli::parseCount(argv[1], frames) || frames < soak::kLeastFrames)) {
        std::fprintf(stderr,
                     "native_soak: FRAMES must be a whole number of at least %" PRIu64
                     ", not '%s' (try native_soak --help)\n",
                     soak::kLeastFrames, argv[1]);
        return 2;
    }
    // The drive is the same every run, and a finding stops it: the same command replays it.
    check::setReplay(cli::commandText(argc, argv));
    const std::uint64_t warmUp = soak::warmUpFrames(frames);

    soak::MixedDrive drive;
    check::start();
    Memory before;
    std::uint64_t allocationsBefore = 0, allocationsOutsideToggles = 0;
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        if (frame == warmUp) {
            before = measure();
            allocationsBefore = gAllocations;
        }
        const check::FrameInput input = drive.next(frame);
        const std::uint64_t allocations = gAllocations;
        const check::FrameOutcome outcome = check::frame(input);
        if (gAllocations != allocations && !outcome.toggled) {
            ++allocationsOutsideToggles;
        }
        drive.count(outcome);
    }
    const Memory after = measure();
    const std::uint64_t allocationsAfterWarmUp = gAllocations - allocationsBefore;

    const soak::Counts& counts = drive.counts;
    std::printf("native soak: %" PRIu64 " frames, every one checked\n", check::framesChecked());
    soak::printCounts(counts);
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
    auto failed = [&flat](const char* what) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        flat = false;
    };
    if (allocationsOutsideToggles != 0) {
        failed("heap allocation in a frame that accepted no toggle");
    }
    // The resident set also counts mapped files, whose pages the kernel drops and faults back in
    // as it likes; anonymous memory and the heap are what a leak grows, and neither may move at
    // all.
    if (after.heapInUse != before.heapInUse) {
        failed("heap in use changed");
    }
    if (after.anonKb != before.anonKb) {
        failed("anonymous resident memory changed");
    }
    if (!soak::metEverything(counts)) {
        failed("the drive missed toggles, repaints, the wrap or ignored presses");
    }
    std::printf("  result: %s\n", flat ? "memory flat" : "FAILED");
    return flat ? 0 : 1;
}
