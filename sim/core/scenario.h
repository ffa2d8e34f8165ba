// Scenarios: one timed event per line, read from a small text file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/world.h"

namespace sim {

struct Event {
    enum class Kind {
        Fps,              // frames per second from now on
        Tick,             // the tick jumps to `number`
        Press,            // F12 goes down
        Release,          // F12 goes up
        Focus,            // the window in front becomes `focus`
        Enter,            // the player gets into the car
        Leave,            // and out of it
        Speed,            // the speed becomes `value`
        Ramp,             // the speed moves evenly to `value` over `number` ms, frames running
        Run,              // frames run for `number` ms
        Frames,           // `number` frames run
        ExpectText,       // the last frame drew `text`
        ExpectNoText,     // the last frame drew nothing
        ExpectPrimary,    // the car's custom primary color is `color`
        ExpectSecondary,  // and its secondary
        ExpectRepaints,   // `number` primary repaints so far
        ExpectMessages,   // `number` messages shown so far (each new text counts once)
    };
    Kind kind = Kind::Run;
    int line = 0;
    std::uint64_t number = 0;
    float value = 0;
    std::string text;
    Rgb color;
    sim::Focus focus = sim::Focus::Game;
};

struct Scenario {
    std::string name;  // the file as given, for messages
    std::vector<Event> events;
    // What playing it costs, as the player counts: frames run and simulated time they take.
    std::uint64_t frames = 0;
    std::uint64_t timeMs = 0;
};

// The most a scenario may ask for. A frame costs the simulator up to about 800 bytes (its record
// and its lines in the call log), so the frame limit keeps any run within about 200 MB and a few
// seconds; the size of the file bounds the events that pass no time.
inline constexpr std::size_t kScenarioMaxBytes = 1 << 20;
inline constexpr std::uint64_t kScenarioMaxMs = 3600ull * 1000;
inline constexpr std::uint64_t kScenarioMaxFrames = 250000;

// A bad scenario: the message names the file and the line.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Scenario parseScenario(const std::string& name, const std::string& text);
Scenario loadScenario(const std::string& path);

}  // namespace sim
