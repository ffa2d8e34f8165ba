// Reads a scenario: its lines, '#' comments and what it costs, within the limits; any mistake names
// the file and the line.
#include "core/scenario_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/format.h"
#include "core/scenario_language.h"
#include "files.h"

namespace sim {

namespace {

// What the reader follows from line to line: the cost so far on the player's clock, and the
// handles, which must stay apart.
struct Follow {
    FrameClock clock;
    std::uint64_t ped = World::kPed, vehicle = World::kVehicle;
};

// Adds what the event costs and refuses the scenario once it asks for more than its limits, for a
// run that would never end, or for two entities with one handle.
void follow(Scenario& scenario, Follow& state, const Event& e) {
    const auto fail = [&](const std::string& what) {
        throw ScenarioError(scenario.name, e.line, what);
    };
    using K = Event::Kind;
    FrameClock& clock = state.clock;
    if (e.kind == K::Fps) {
        clock.setFps(e.number);
    } else if (e.kind == K::Step) {
        clock.setStep(e.number);
    } else if (e.kind == K::Run || e.kind == K::Ramp) {
        if (!clock.passesTime() && e.number > 0) {
            fail(
                "no time passes while frames take 0 ms (step 0), so this would never end: "
                "use frames, or a step above 0");
        }
        const std::uint64_t frames = clock.framesFor(e.number);
        scenario.frames += frames;
        scenario.timeMs += clock.frames(frames);
    } else if (e.kind == K::Frames) {
        scenario.frames += e.number;
        scenario.timeMs += clock.frames(e.number);
    } else if (e.kind == K::PedHandle || e.kind == K::VehicleHandle) {
        const bool ped = e.kind == K::PedHandle;
        if (e.number == (ped ? state.vehicle : state.ped)) {
            fail("handle " + text::hex(e.number) + " is the " + (ped ? "car's" : "player's") +
                 " already; the player and the car need handles of their own");
        }
        (ped ? state.ped : state.vehicle) = e.number;
    }
    if (scenario.timeMs > kScenarioMaxMs) {
        fail("the scenario runs for more than 1 hour of simulated time in all (at most " +
             std::to_string(kScenarioMaxMs) + " ms)");
    }
    if (scenario.frames > kScenarioMaxFrames) {
        fail("the scenario runs for more than " + text::countOf(kScenarioMaxFrames, "frame") +
             " in all");
    }
}

}  // namespace

Scenario parseScenario(const std::string& name, const std::string& text) {
    Scenario scenario{name, {}};
    if (text.size() > kScenarioMaxBytes) {
        // Named at the line where the file grows past its limit.
        const auto before = text.begin() + static_cast<std::ptrdiff_t>(kScenarioMaxBytes);
        const int line = 1 + static_cast<int>(std::count(text.begin(), before, '\n'));
        throw ScenarioError(name, line,
                            "the scenario is larger than 1 MiB (at most " +
                                std::to_string(kScenarioMaxBytes) + " bytes)");
    }
    Follow state;
    // A byte-order mark, as Notepad writes one, is no part of the first line.
    const char kByteOrderMark[] = "\xEF\xBB\xBF";
    std::istringstream lines(text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A '#' outside quotes starts a comment.
        bool inQuotes = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                inQuotes = !inQuotes;
            } else if (line[i] == '#' && !inQuotes) {
                line.resize(i);
                break;
            }
        }
        if (line.find_first_not_of(" \t") != std::string::npos) {
            scenario.events.push_back(readEvent(name, number, line));
            follow(scenario, state, scenario.events.back());
        }
    }
    return scenario;
}

Scenario parseScenarioFile(const std::string& name, const std::string& text) {
    Scenario scenario = parseScenario(name, text);
    if (scenario.frames == 0) {
        throw ScenarioError(name + " has no frames to play");
    }
    return scenario;
}

Scenario loadScenario(const std::string& path) {
    // Asked first, since a folder opens on Linux and not on Windows.
    std::error_code error;
    if (std::filesystem::is_directory(files::pathOf(path), error)) {
        throw ScenarioError(path + ": is a folder, not a scenario file");
    }
    // Windows opens a device in place of such a file (and a serial port waits for ever): refused
    // on every system, so that a scenario plays alike on each.
    if (const std::string device = files::windowsDevice(path); !device.empty()) {
        throw ScenarioError(path + ": is named like the Windows device " + device +
                            ", which Windows opens in place of a file: give the scenario "
                            "another name");
    }
    std::FILE* file = files::open(path, "rb");
    if (file == nullptr) {
        throw ScenarioError(path + ": cannot open the scenario");
    }
    // One byte more than a scenario may hold is enough to refuse it, whatever the file's size.
    std::string text(kScenarioMaxBytes + 1, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), file));
    const bool unreadable = std::ferror(file) != 0;
    std::fclose(file);
    if (unreadable) {
        throw ScenarioError(path + ": cannot read the scenario");
    }
    return parseScenarioFile(path, text);
}

}  // namespace sim
