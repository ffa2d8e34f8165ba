// Time per frame of each kind against the null host: runFrame alone, as the floor is counted.
#include <benchmark/benchmark.h>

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

}  // namespace

int main(int argc, char** argv) {
    for (const bench::FrameKind& kind : bench::kFrameKinds) {
        benchmark::RegisterBenchmark((std::string("frame/") + kind.id).c_str(), benchFrames, kind);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
