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
        Step,             // every frame lasts `number` ms from now on, 0 included
        Tick,             // the tick jumps to `number`
        Press,            // the key `number` (its Windows code) goes down
        Release,          // and up
        Focus,            // the window in front becomes `focus`
        Enter,            // the player gets into the car
        Leave,            // and out of it
        Speed,            // the speed becomes `value`
        Custom,           // the primary-custom native answers by `custom` from now on
        Garbage,          // the upper half of every answer is `number` from now on
        GarbageVary,      // a new one for every answer, from a sequence seeded with `number`
        PedHandle,        // the player's character has handle `number` from now on
        VehicleHandle,    // and the car
        Ramp,             // the speed moves evenly to `value` over `number` ms, frames running
        Run,              // frames run for `number` ms
        Frames,           // `number` frames run
        ExpectText,       // the last frame drew `text`
        ExpectTextOn,     // the last frame drew the message for cycling on, as the rules word it
        ExpectTextOff,    // and for cycling off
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
    CustomRule custom = CustomRule::Game;
};

// How long each frame lasts: at `fps N`, 1000/N ms with the thousandths carried (60 fps gives
// 16, 17, 17 ms...); at `step N`, N whole ms. The reader counts with it what a scenario costs, the
// player plays by it, the generator plans by it.
class FrameClock {
public:
    void setFps(std::uint64_t fps) { set(1000, fps); }
    void setStep(std::uint64_t ms) { set(ms, 1); }
    // False at step 0: the tick stands still, and no run of time ever ends.
    bool passesTime() const { return perFrame_ != 0; }
    // The length of the next frame.
    std::uint64_t frame() { return frames(1); }
    // The ms that `count` frames take.
    std::uint64_t frames(std::uint64_t count) {
        const std::uint64_t total = carried_ + perFrame_ * count;
        carried_ = total % divisor_;
        return total / divisor_;
    }
    // How many frames a run of `ms` takes: it ends on the first frame that reaches its end.
    // Only for a clock that passes time.
    std::uint64_t framesFor(std::uint64_t ms) const {
        const std::uint64_t needed = ms * divisor_;
        return needed > carried_ ? (needed - carried_ + perFrame_ - 1) / perFrame_ : 0;
    }
    // "60 fps" or "16 ms a frame", for titles.
    std::string describe() const {
        return perFrame_ == 1000 ? std::to_string(divisor_) + " fps"
                                 : std::to_string(perFrame_) + " ms a frame";
    }

private:
    void set(std::uint64_t perFrame, std::uint64_t divisor) {
        perFrame_ = perFrame;
        divisor_ = divisor;
        carried_ = 0;
    }
    // A frame lasts perFrame_ / divisor_ ms; carried_ holds what is left over, below divisor_.
    std::uint64_t perFrame_ = 1000, divisor_ = 60, carried_ = 0;
};

struct Scenario {
    std::string name;  // the file as given, for messages
    std::vector<Event> events;
    // What playing it costs, as the player counts: frames run and simulated time they take.
    std::uint64_t frames = 0;
    std::uint64_t timeMs = 0;
};

// The most a scenario may ask for. A frame costs the simulator up to about 1 KB (its record and its
// lines in the call log), so the frame limit keeps any run within about 400 MB at its peak and a
// few seconds; the size of the file bounds the events that pass no time.
inline constexpr std::size_t kScenarioMaxBytes = 1 << 20;
inline constexpr std::uint64_t kScenarioMaxMs = 3600ull * 1000;
inline constexpr std::uint64_t kScenarioMaxFrames = 250000;
inline constexpr std::uint64_t kScenarioMaxFps = 1000;
inline constexpr std::uint64_t kScenarioMaxStepMs = 1000;  // as long as a frame at 1 fps

// A bad scenario: the message names the file, and the line where there is one.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
    ScenarioError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}
};

}  // namespace sim
