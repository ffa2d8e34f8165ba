// Runs the frames of every kind, the plug-in's and then the floor's, for callgrind to count: only
// runFrame and the floor frames are collected (--toggle-collect), and each run is dumped apart.
// Usage: frame_count [FRAMES] | frame_count --list (each kind's id and name, tab-separated)
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "null_kind.h"
#include "plugin/frame_loop.h"

namespace {

// Frames run before counting: the first calls into shared libraries go through the lazy binder.
constexpr int kWarmUpFrames = 4;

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
    if (argc > 1 && std::strcmp(argv[1], "--list") == 0) {
        for (const bench::FrameKind& kind : bench::kFrameKinds) {
            std::printf("%s\t%s\n", kind.id, kind.name);
        }
        return 0;
    }
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (frames <= 0) {
        return 2;
    }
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
