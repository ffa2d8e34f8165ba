// vcc_scenario_gen: writes generated scenarios, one to standard output or many into a directory.
#include <cstdio>
#include <filesystem>
#include <string>

#include "command_line.h"
#include "core/scenario.h"
#include "files.h"
#include "gen/generator.h"

namespace {

// The most scenarios one run writes.
constexpr std::uint64_t kMaxCount = 1000000;

// The first scenario in DIR that does not begin as a generated one does, or "".
std::string foreignScenario(const std::string& dir) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(files::pathOf(dir), error), end;
         !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".scn") {
            continue;
        }
        // The mark is at the very start: a few bytes are enough, whatever the file is.
        std::string first;
        files::readAtMost(files::nameOf(it->path()), 4096, first);
        if (first.rfind(sim::kGeneratedBy, 0) != 0) {
            return files::nameOf(it->path().filename());
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "vcc_scenario_gen"};
    cli::describe(app,
                  "usage: vcc_scenario_gen SEED [LENGTH_MS]\n"
                  "       vcc_scenario_gen --dir DIR --count N SEED [LENGTH_MS]\n"
                  "Writes the generated scenario of SEED to standard output, or N of them into "
                  "DIR.\n");
    std::vector<std::string> words;
    std::string dir, countText;
    app.add_option("SEED LENGTH_MS", words, "the seed, then the simulated time in ms")
        ->option_text(" ");
    app.footer("The same SEED gives the same scenario everywhere. LENGTH_MS is at most " +
               std::to_string(sim::kScenarioMaxMs) + " (" +
               std::to_string(sim::kGeneratedLengthMs) + " by default).");
    app.add_option("--dir", dir, "write seeds SEED to SEED+N-1 as DIR/SEED.scn (DIR made)")
        ->option_text("DIR");
    app.add_option("--count", countText,
                   "how many, from 1 to " + std::to_string(kMaxCount) + " (1 by default)")
        ->option_text("N");
    if (const int status = cli::parse(app, argc, argv); status >= 0) {
        return status;
    }
    const std::string tryHelp = cli::tryHelp(app);
    if (app.count("--dir") > 0 && dir.empty()) {
        return cli::usageError(app, "--dir needs a folder");
    }
    std::uint64_t count = 1;
    const bool counted = app.count("--count") > 0;
    if (counted && (!cli::parseCount(countText, count, kMaxCount) || count == 0)) {
        return cli::usageError(app, "the count must be a whole number from 1 to " +
                                        std::to_string(kMaxCount) + ", not '" + countText + "'");
    }
    if (words.size() > 2) {
        return cli::usageError(
            app, "too many arguments: '" + words[2] + "' after SEED and LENGTH_MS" + tryHelp);
    }
    const std::size_t given = words.size();
    std::uint64_t seed = 0, length = sim::kGeneratedLengthMs;
    if (given == 0) {
        return cli::usageError(app, "the seed is missing" + tryHelp);
    }
    if (!cli::parseCount(words[0].c_str(), seed)) {
        return cli::usageError(app, "the seed must be a whole number from 0 to " +
                                        std::to_string(~0ull) + ", not '" + words[0] + "'");
    }
    if (given == 2 &&
        (!cli::parseCount(words[1].c_str(), length, sim::kScenarioMaxMs) || length == 0)) {
        return cli::usageError(app, "the length must be a whole number of ms from 1 to " +
                                        std::to_string(sim::kScenarioMaxMs) + ", not '" + words[1] +
                                        "'");
    }
    if (counted && dir.empty()) {
        return cli::usageError(app, "--count goes with --dir");
    }
    if (count - 1 > ~0ull - seed) {
        return cli::usageError(app, "the seeds SEED to SEED+N-1 would pass " +
                                        std::to_string(~0ull) + ": from " + words[0] +
                                        ", N is at most " + std::to_string(~0ull - seed + 1));
    }
    if (dir.empty()) {
        std::fputs(sim::generateScenario(seed, length).c_str(), stdout);
        return cli::flushed(app.get_name(), 0);
    }
    // Scenarios it did not write are not written over, nor mixed with its own.
    if (const std::string foreign = foreignScenario(dir); !foreign.empty()) {
        return cli::usageError(app, dir + " holds " + foreign +
                                        ", which the generator did not write: give a new folder, "
                                        "or one of the generator's own");
    }
    std::error_code error;
    std::filesystem::create_directories(files::pathOf(dir), error);
    if (error) {
        std::fprintf(stderr, "vcc_scenario_gen: cannot make the folder %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string path = dir + "/" + std::to_string(seed + i) + ".scn";
        // Aside and renamed: a full disk leaves no scenario cut short to be played.
        if (const std::string problem = files::write(path, sim::generateScenario(seed + i, length));
            !problem.empty()) {
            std::fprintf(stderr, "vcc_scenario_gen: cannot write %s: %s\n", path.c_str(),
                         problem.c_str());
            return 1;
        }
    }
    return 0;
}
