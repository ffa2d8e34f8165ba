// vcc_scenario_gen: writes generated scenarios, one to standard output or many into a directory.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "command_line.h"
#include "core/scenario.h"
#include "gen/generator.h"

namespace {

// The most scenarios one run writes.
constexpr std::uint64_t kMaxCount = 1000000;

std::string usage() {
    return "usage: vcc_scenario_gen SEED [LENGTH_MS]\n"
           "       vcc_scenario_gen --dir DIR --count N SEED [LENGTH_MS]\n"
           "Writes the generated scenario of SEED to standard output, or N of them into DIR.\n"
           "  SEED         a whole number; the same seed gives the same scenario everywhere\n"
           "  LENGTH_MS    simulated time, at most " +
           std::to_string(sim::kScenarioMaxMs) + " (" + std::to_string(sim::kGeneratedLengthMs) +
           " by default)\n"
           "  --dir DIR    write seeds SEED to SEED+N-1 as DIR/SEED.scn (DIR made if missing)\n"
           "  --count N    how many, from 1 to " +
           std::to_string(kMaxCount) +
           " (1 by default)\n"
           "  -h, --help   print this\n";
}

const char kTryHelp[] = " (try vcc_scenario_gen --help)";

// A bad command line: one line, exit 2.
int usageError(const std::string& what) {
    std::fprintf(stderr, "vcc_scenario_gen: %s\n", what.c_str());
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
        const bool valued = arg == "--dir" || arg == "--count";
        if (valued && (i + 1 == argc || argv[i + 1][0] == '\0')) {
            return usageError(arg + (arg == "--dir" ? " needs a folder" : " needs a number"));
        }
        if (cli::isHelp(argv[i])) {
            std::fputs(usage().c_str(), stdout);
            return 0;
        } else if (arg == "--dir") {
            dir = argv[++i];
        } else if (arg == "--count") {
            const std::string text = argv[++i];
            if (!cli::parseCount(text.c_str(), count, kMaxCount) || count == 0) {
                return usageError("the count must be a whole number from 1 to " +
                                  std::to_string(kMaxCount) + ", not '" + text + "'");
            }
            counted = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option '" + arg + "'" + kTryHelp);
        } else if (given == 2) {
            return usageError("too many arguments: '" + arg + "' after SEED and LENGTH_MS" +
                              kTryHelp);
        } else {
            words[given++] = arg;
        }
    }
    std::uint64_t seed = 0, length = sim::kGeneratedLengthMs;
    if (given == 0) {
        return usageError(std::string("the seed is missing") + kTryHelp);
    }
    if (!cli::parseCount(words[0].c_str(), seed)) {
        return usageError("the seed must be a whole number from 0 to " + std::to_string(~0ull) +
                          ", not '" + words[0] + "'");
    }
    if (given == 2 &&
        (!cli::parseCount(words[1].c_str(), length, sim::kScenarioMaxMs) || length == 0)) {
        return usageError("the length must be a whole number of ms from 1 to " +
                          std::to_string(sim::kScenarioMaxMs) + ", not '" + words[1] + "'");
    }
    if (counted && dir.empty()) {
        return usageError("--count goes with --dir");
    }
    if (count - 1 > ~0ull - seed) {
        return usageError("the seeds SEED to SEED+N-1 would pass " + std::to_string(~0ull) +
                          ": from " + words[0] + ", N is at most " +
                          std::to_string(~0ull - seed + 1));
    }
    if (dir.empty()) {
        std::fputs(sim::generateScenario(seed, length).c_str(), stdout);
        return 0;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "vcc_scenario_gen: cannot make the folder %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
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
