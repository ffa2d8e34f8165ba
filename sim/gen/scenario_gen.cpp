// vcc_scenario_gen: writes generated scenarios, one to standard output or many into a directory.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/scenario.h"
#include "gen/generator.h"

namespace {

const char kUsage[] =
    "usage: vcc_scenario_gen SEED [LENGTH_MS]\n"
    "       vcc_scenario_gen --dir DIR --count N SEED [LENGTH_MS]\n"
    "  SEED         a whole number; the same seed gives the same scenario everywhere\n"
    "  LENGTH_MS    simulated time, at most 3600000 (30000 by default)\n"
    "  --dir DIR    write seeds SEED to SEED+N-1 as DIR/SEED.scn instead of printing one\n";

bool wholeNumber(const std::string& text, std::uint64_t max, std::uint64_t& value) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end && value <= max;
}

int usage(const char* what) {
    std::fprintf(stderr, "vcc_scenario_gen: %s\n%s", what, kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    std::string words[2];
    int given = 0;
    std::uint64_t count = 1;
    bool counted = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--count" && i + 1 < argc) {
            if (!wholeNumber(argv[++i], 1000000, count) || count == 0) {
                return usage("the count must be a whole number from 1 to 1000000");
            }
            counted = true;
        } else if (arg.rfind("--", 0) != 0 && given < 2) {
            words[given++] = arg;
        } else {
            return usage(("bad argument '" + arg + "'").c_str());
        }
    }
    std::uint64_t seed = 0, length = sim::kGeneratedLengthMs;
    if (given == 0 || !wholeNumber(words[0], ~0ull, seed)) {
        return usage("the seed must be a whole number");
    }
    if (given == 2 && (!wholeNumber(words[1], sim::kScenarioMaxMs, length) || length == 0)) {
        return usage("the length must be a whole number of ms from 1 to 3600000");
    }
    if (counted && dir.empty()) {
        return usage("--count goes with --dir");
    }
    if (dir.empty()) {
        std::fputs(sim::generateScenario(seed, length).c_str(), stdout);
        return 0;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string path = dir + "/" + std::to_string(seed + i) + ".scn";
        std::ofstream out(path, std::ios::binary);
        out << sim::generateScenario(seed + i, length);
        out.close();
        if (!out) {
            std::fprintf(stderr, "vcc_scenario_gen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
