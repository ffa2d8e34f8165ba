// The simulator's command line: load the plug-in, play the scenario, write what was asked for.
#include "core/cli.h"

#include <cstdio>
#include <fstream>

#include "core/preview.h"
#include "core/scenario.h"
#include "core/screen.h"

namespace sim {

namespace {

// Parses the arguments into an Options, then runs the stages in a fixed order: read the scenario,
// load the module, check its registration, play, write the files asked for, print. The stages meet
// in the one World that world() returns: loading the module leaves its registration count there,
// and the log and pictures are read from it after play. A stage that fails ends the run, with exit
// code 2 for a bad command line or scenario and 1 for a failed load, run or write.
const char kUsage[] =
    "usage: vcc_sim [--module FILE.asi] [--log FILE] [--timeline FILE] [--svg FILE]\n"
    "               [--screen FILE] [--swatches] [--quiet] SCENARIO\n"
    "  --module FILE    the plug-in module to load (Windows binding only)\n"
    "  --log FILE       write the call log: every native call, frame by frame\n"
    "  --timeline FILE  write the plain timeline and nothing else\n"
    "  --svg FILE       write the picture\n"
    "  --screen FILE    write what the player sees, an animated picture\n"
    "  --swatches       show colors as true-color blocks in the printed timeline\n"
    "  --quiet          print nothing but errors\n";

struct Options {
    std::string module, log, timeline, svg, screen, scenario;
    bool swatches = false, quiet = false;
};

// Closing before the test matters: buffered text may reach the disk only then, so a full disk
// shows up as a failed stream. An open that failed is caught by the same test. Binary mode keeps
// "\n" as one byte on Windows too.
bool writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    out.close();
    if (!out) {
        std::fprintf(stderr, "vcc_sim: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "vcc_sim: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Built on the first call, so it exists whichever code asks first, and each later call gets the
// same object.
World& world() {
    static World theWorld;
    return theWorld;
}

int simMain(int argc, char** argv, Binding& binding) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null unless the argument is an option that takes a value; the branches below rely on
        // that to tell the kinds apart.
        std::string* value = arg == "--module"     ? &o.module
                             : arg == "--log"      ? &o.log
                             : arg == "--timeline" ? &o.timeline
                             : arg == "--svg"      ? &o.svg
                             : arg == "--screen"   ? &o.screen
                                                   : nullptr;
        // With "--log" as the last argument there is no value to take, so it falls through to the
        // final else and is reported as bad.
        if (value != nullptr && i + 1 < argc) {
            *value = argv[++i];
        } else if (arg == "--swatches") {
            o.swatches = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--help") {
            // Acts as soon as it is reached, so a bad argument before it still ends with 2.
            std::fputs(kUsage, stdout);
            return 0;
        } else if (value == nullptr && arg.rfind("--", 0) != 0 && o.scenario.empty()) {
            // Only the first plain argument lands here; a second one finds the scenario set and is
            // rejected.
            o.scenario = arg;
        } else {
            std::fprintf(stderr, "vcc_sim: bad argument '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (o.scenario.empty()) {
        std::fprintf(stderr, "vcc_sim: no scenario given\n%s", kUsage);
        return 2;
    }

    // Read before the module is loaded, so a bad scenario ends the run without running any plug-in
    // code.
    Scenario scenario;
    try {
        scenario = loadScenario(o.scenario);
    } catch (const ScenarioError& e) {
        std::fprintf(stderr, "vcc_sim: %s\n", e.what());
        return 2;
    }

    // An empty string means the load succeeded.
    const std::string loadError = binding.load(o.module);
    if (!loadError.empty()) {
        return fail(loadError);
    }
    // Keeps only the file name: "mods\a.asi" gives "a.asi". Without a separator, npos + 1 wraps to
    // 0 and the whole name stays.
    const std::string module =
        o.module.empty() ? "the plug-in"
                         : "the module " + o.module.substr(o.module.find_last_of("/\\") + 1);
    // Meaningful only after the load; exactly one registration must stand before the script is
    // handed to the player.
    const int registrations = world().registrations();
    if (registrations == 0) {
        return fail(module + " never registered a script");
    }
    if (registrations > 1) {
        return fail(module + " registered its script " + std::to_string(registrations) +
                    " times, but must register once");
    }

    // Declared outside the try because its markers and frame rate are still needed for the
    // reports.
    Player player(world(), binding.script());
    std::string failure;
    try {
        player.play(scenario);
    } catch (const RunFailure& e) {
        failure = e.what();
    }
    // The log is written even for a failed run: it shows what led up to the failure.
    if (!o.log.empty() && !writeFile(o.log, world().callLog())) {
        return 1;
    }
    if (!failure.empty()) {
        return fail(failure);
    }

    const std::string name = o.scenario.substr(o.scenario.find_last_of("/\\") + 1);
    const PreviewInput preview{world(), player.markers(),
                               name + " at " + player.frameRate()};
    // Color blocks are off here whatever --swatches says, so the file holds no escape codes; only
    // the printed timeline below follows the option.
    if (!o.timeline.empty() && !writeFile(o.timeline, timeline(preview, false))) {
        return 1;
    }
    if (!o.svg.empty()) {
        const PreviewInput titled{world(), player.markers(),
                                  "VehicleColorCycle: " + name + ", " + binding.description()};
        if (!writeFile(o.svg, svgPicture(titled))) {
            return 1;
        }
    }
    if (!o.screen.empty() && !writeFile(o.screen, screenPicture(world(), world().timeMs,
                                                                "VehicleColorCycle: " + name +
                                                                    ", as the player sees it"))) {
        return 1;
    }
    if (!o.quiet) {
        std::fputs(timeline(preview, o.swatches).c_str(), stdout);
        std::fputs(summary(preview).c_str(), stdout);
    }
    return 0;
}

}  // namespace sim
