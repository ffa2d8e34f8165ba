// Time per frame of each kind against the null host: runFrame alone, as the floor is counted.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The flags the library reads as numbers: a value it cannot read gets a line of its own on stderr
// before ours, so these too are checked here first, read as the library reads them.
struct Number {
    const char* flag;
    bool whole;  // a 32-bit integer; else a double
};
const Number kNumbers[] = {
    {"--benchmark_min_time=", false},
    {"--benchmark_min_warmup_time=", false},
    {"--benchmark_repetitions=", true},
    {"--v=", true},
};

bool readsAsNumber(const char* text, bool whole) {
    if (*text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    if (whole) {
        const long value = std::strtol(text, &end, 10);
        return *end == '\0' && errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
    }
    std::strtod(text, &end);
    return *end == '\0';
}

bool takes(const Choices& choices, const char* value) {
    for (const char* known : choices.values) {
        if (known != nullptr && std::strcmp(value, known) == 0) {
            return true;
        }
    }
    return false;
}

// The first flag with a value the library would not take, or nullptr.
const char* badValue(int argc, char** argv) {
    const auto value = [](const char* arg, const char* flag) {
        const std::size_t length = std::strlen(flag);
        return std::strncmp(arg, flag, length) == 0 ? arg + length : nullptr;
    };
    for (int i = 1; i < argc; ++i) {
        for (const Choices& choices : kChoices) {
            if (const char* given = value(argv[i], choices.flag); given && !takes(choices, given)) {
                return argv[i];
            }
        }
        for (const Number& number : kNumbers) {
            if (const char* given = value(argv[i], number.flag);
                given && !readsAsNumber(given, number.whole)) {
                return argv[i];
            }
        }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // Google Benchmark reads its own flags, so this program checks them itself, not with CLI11.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            printUsage(argv[0]);
        }
    }
    if (const char* bad = badValue(argc, argv)) {
        std::fprintf(stderr,
                     "frame_bench: a value the flag does not take: %s (try frame_bench --help)\n",
                     bad);
        return 2;
    }
    for (const bench::FrameKind& kind : bench::kFrameKinds) {
        benchmark::RegisterBenchmark((std::string("frame/") + kind.id).c_str(), benchFrames, kind);
    }
    // What the library leaves is what it did not take: an unknown flag, or one whose value it
    // could not read (it has said so on a line of its own).
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        std::fprintf(stderr,
                     "frame_bench: unknown flag or bad value: %s (try frame_bench --help)\n",
                     argv[1]);
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
