// Time per frame of each kind against the null host: runFrame alone, as the floor is counted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command_line.h"
#include "null_kind.h"
#include "plugin/frame_loop.h"

namespace {

void benchFrames(benchmark::State& state, const bench::FrameKind& kind) {
    bench::setUpNullHost(kind);
    bench::setUpPlugin(kind);
    for (auto _ : state) {
        nullhost::gAnswers.tick += kind.tickStep;
        runFrame();
    }
}

// Prints this program's usage, then the library's flags; the library exits with 0 after them.
[[noreturn]] void printUsage(const char* program) {
    std::printf(
        "usage: frame_bench [--benchmark_FLAG=VALUE...]\n"
        "Times runFrame for every frame kind against the null host (ids as frame_count --list\n"
        "gives them, as frame/ID). The flags are Google Benchmark's:\n");
    std::fflush(stdout);
    char help[] = "--help";
    char* args[] = {const_cast<char*>(program), help, nullptr};
    int count = 2;
    benchmark::Initialize(&count, args);
    std::exit(0);
}

// The library takes a bad value of these flags for a call for help: it prints its usage and exits
// with 0. Checked here first, so that they are usage errors like any other.
struct Choices {
    const char* flag;
    const char* values[5];
};
const Choices kChoices[] = {
    {"--benchmark_format=", {"console", "json", "csv"}},
    {"--benchmark_out_format=", {"console", "json", "csv"}},
    {"--benchmark_time_unit=", {"ns", "us", "ms", "s"}},
};

// The first flag with a value the library would not take, or nullptr.
const char* badChoice(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const Choices& choices : kChoices) {
            const std::size_t length = std::strlen(choices.flag);
            if (std::strncmp(argv[i], choices.flag, length) != 0) {
                continue;
            }
            bool known = false;
            for (const char* value : choices.values) {
                known = known || (value != nullptr && std::strcmp(argv[i] + length, value) == 0);
            }
            if (!known) {
                return argv[i];
            }
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (cli::isHelp(argv[i])) {
            printUsage(argv[0]);
        }
    }
    if (const char* bad = badChoice(argc, argv)) {
        std::fprintf(stderr, "frame_bench: a value the flag does not take: %s (see --help)\n", bad);
        return 2;
    }
    for (const bench::FrameKind& kind : bench::kFrameKinds) {
        benchmark::RegisterBenchmark((std::string("frame/") + kind.id).c_str(), benchFrames, kind);
    }
    // What the library leaves is what it did not take: an unknown flag, or one whose value it
    // could not read (it has said so on a line of its own).
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        std::fprintf(stderr, "frame_bench: unknown flag or bad value: %s (see --help)\n", argv[1]);
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
