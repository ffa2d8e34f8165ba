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
    CLI::App app{"", "frame_count"};
    cli::describe(app,
                  "usage: frame_count [FRAMES]\n"
                  "       frame_count --list\n"
                  "       frame_count --max-frames\n"
                  "Runs FRAMES frames (1000 by default, up to " +
                      std::to_string(kMaxFrames) +
                      ") of every frame kind, the\nplug-in's and then its floor's, each run "
                      "dumped apart for callgrind to count\n(see count_instructions.sh).\n");
    std::string framesText;
    bool list = false, maxFrames = false;
    app.add_option("FRAMES", framesText, "how many frames of each kind")->option_text(" ");
    app.add_flag("--list", list, "print each kind's id and name, tab-separated, and exit");
    app.add_flag("--max-frames", maxFrames, "print the most FRAMES may be, and exit");
    if (const int status = cli::parse(app, argc, argv); status >= 0) {
        return status;
    }
    if (list + maxFrames + !framesText.empty() > 1) {
        return cli::usageError(
            app, "one of FRAMES, --list and --max-frames at most" + cli::tryHelp(app));
    }
    if (list) {
        for (const bench::FrameKind& kind : bench::kFrameKinds) {
            std::printf("%s\t%s\n", kind.id, kind.name);
        }
        return 0;
    }
    if (maxFrames) {
        std::printf("%d\n", kMaxFrames);
        return 0;
    }
    std::uint64_t count = 1000;
    if (!framesText.empty() &&
        (!cli::parseCount(framesText, count) || count < 1 || count > kMaxFrames)) {
        return cli::usageError(app, "FRAMES must be a whole number from 1 to " +
                                        std::to_string(kMaxFrames) + ", not '" + framesText + "'");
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
