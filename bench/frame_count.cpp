// Runs the frames of every kind, the plug-in's and then the floor's, for callgrind to count: only
// runFrame and the floor frames are collected (--toggle-collect), and each run is dumped apart.
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.h"
#include "null_kind.h"
#include "plugin/frame_loop.h"

namespace {

// Frames run before counting: the first calls into shared libraries go through the lazy binder.
constexpr int kWarmUpFrames = 4;
// The floors' arguments are worked out ahead for every frame, so the count stays in memory.
constexpr int kMaxFrames = 1000000;

template <typename Frame>
void countFrames(const bench::FrameKind& kind, int frames, const std::string& label, Frame frame) {
    for (int i = 0; i < kWarmUpFrames + frames; ++i) {
        if (i == kWarmUpFrames) {
            CALLGRIND_ZERO_STATS;
        }
        nullhost::gAnswers.tick += kind.tickStep;
        frame(i);
    }
    CALLGRIND_DUMP_STATS_AT(label.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const char* arg = argc > 1 ? argv[1] : "";
    if (cli::isHelp(arg)) {
        std::printf(
            "usage: frame_count [FRAMES]\n"
            "       frame_count --list\n"
            "       frame_count --max-frames\n"
            "Runs FRAMES frames (1000 by default, up to %d) of every frame kind, the\n"
            "plug-in's and then its floor's, each run dumped apart for callgrind to count\n"
            "(see count_instructions.sh). --list prints each kind's id and name, tab-separated;\n"
            "--max-frames prints the most FRAMES may be.\n",
            kMaxFrames);
        return 0;
    }
    if (const char* option = cli::strayOption(argc, argv, {"--list", "--max-frames"})) {
        std::fprintf(stderr, "frame_count: unknown option '%s' (try frame_count --help)\n", option);
        return 2;
    }
    if (argc > 2) {
        std::fprintf(
            stderr,
            "frame_count: one argument at most, FRAMES, --list or --max-frames (try frame_count "
            "--help)\n");
        return 2;
    }
    if (std::strcmp(arg, "--list") == 0) {
        for (const bench::FrameKind& kind : bench::kFrameKinds) {
            std::printf("%s\t%s\n", kind.id, kind.name);
        }
        return 0;
    }
    if (std::strcmp(arg, "--max-frames") == 0) {
        std::printf("%d\n", kMaxFrames);
        return 0;
    }
    std::uint64_t count = 1000;
    if (argc > 1) {
        if (!cli::parseCount(arg, count) || count < 1 || count > kMaxFrames) {
            std::fprintf(stderr,
                         "frame_count: FRAMES must be a whole number from 1 to %d, not '%s'\n",
                         kMaxFrames, arg);
            return 2;
        }
    }
    const int frames = static_cast<int>(count);
    CALLGRIND_START_INSTRUMENTATION;
    for (const bench::FrameKind& kind : bench::kFrameKinds) {
        bench::setUpNullHost(kind);
        bench::setUpPlugin(kind);
        const std::vector<bench::FloorFrame> floors =
            bench::precomputeFloorFrames(kind, kWarmUpFrames + frames);
        countFrames(kind, frames, std::string("plugin ") + kind.id, [](int) { runFrame(); });

        bench::setUpNullHost(kind);
        countFrames(kind, frames, std::string("floor ") + kind.id,
                    [&](int i) { kind.floor(floors[static_cast<std::size_t>(i)]); });
    }
    return 0;
}
