// What a run's texts and pictures show, worked out once from its frames and the scenario's markers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/world.h"

namespace sim {

// A stretch of consecutive frames, from `first` to `last`: a message window, an ignored press.
struct Stretch {
    std::size_t first, last;
    std::size_t frames() const { return last - first + 1; }
};

// The frames for which `in` holds, as stretches of consecutive frames; a frame continues the
// stretch before it only if `same(previous, frame)`.
template <typename In, typename Same>
std::vector<Stretch> stretches(const std::vector<FrameRecord>& frames, In in, Same same) {
    std::vector<Stretch> out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!in(frames[i])) {
            continue;
        }
        if (!out.empty() && out.back().last + 1 == i && same(frames[i - 1], frames[i])) {
            out.back().last = i;
        } else {
            out.push_back({i, i});
        }
    }
    return out;
}

template <typename In>
std::vector<Stretch> stretches(const std::vector<FrameRecord>& frames, In in) {
    return stretches(frames, in, [](const FrameRecord&, const FrameRecord&) { return true; });
}

// The module asked which window was in front and was told that it was not the game's: the frame
// ignores the key, whether pressed in it or held from before.
bool ignoredFrame(const FrameRecord& frame);

// What became of a press of a key, by what the module was told in the first frame that saw it.
enum class Fate {
    Seen,       // the game in front: the module went on to its debounce
    Ignored,    // the module was told another window, or none, was in front
    Unseen,     // up again (or the run over) before a frame ran: nothing could see it
    NotPolled,  // a key the module never asks for
};

struct Press {
    std::uint64_t timeMs;
    std::size_t frame;  // the frame that could see it first: frames().size() if none ran after
    int key;            // by its Windows code
    Fate fate;
    Stretch held;  // an ignored press: its frames with the key down and the game not in front
    // A seen press: whether the module switched (a new message from the next frame on), and if
    // not, the ticks since its last switch, or since 0, where the plug-in's count starts at load.
    bool switched = false;
    std::optional<std::uint32_t> sinceSwitchMs;
    bool firstOfItsKey = false;  // the key's first press in the run
};

// Where the module's repaints part from the plug-in's rule (the frame model's, in proof/model/): a
// repaint in a frame where the rule allows none, or a frame where the rule asks for one that did
// not come. The rule follows the run's presses with the game in front and the speed and the tick
// of each frame; after a repaint it does not allow, it counts its interval from there, and a
// repaint it asked for that comes late is marked once, where it was due.
struct RuleMark {
    enum class Kind { NotAllowed, Missed };
    Kind kind;
    std::size_t frame;
    std::int32_t interval;  // the rule's interval at that frame's speed
    std::uint32_t sinceMs;  // the ticks since the rule's interval last ran out (or was reset)
    bool cycling;           // whether the rule's presses had switched cycling on
    bool inVehicle;
    bool secondaryAlone = false;  // the secondary repainted without the primary
};

// A frame that set either of the car's colors, and the ticks the module was told since the last
// frame before it that set the primary (none for the first).
struct Repaint {
    std::size_t frame;
    std::optional<std::uint32_t> sinceLastMs;
};

// Speed bands, in order: at rest, four plain bands to the speed from which the rule repaints in
// every frame, that speed and over, and the speeds that are no plain number.
constexpr int kSpeedBands = 7;
int bandOf(float speed);
const std::string& bandName(int band);
// The slowest speed at which every frame repaints, and as the texts write it.
float everyFrameSpeed();
const std::string& everyFrameText();

// A gap between two repaints of the primary with no toggle, no change of seat and no tick jump
// in between, so that it means the interval and nothing else; in the band of the speed of the
// repaint that ends it.
struct Gap {
    int band;
    std::uint64_t ms;
};

// A played run and what its texts and pictures read of it. It keeps the world and the markers it
// was made from by reference: they must outlive it.
struct Analysis {
    Analysis(const World& world, const std::vector<Marker>& markers);

    const World& world;
    const std::vector<FrameRecord>& frames;
    const std::vector<Marker>& markers;

    int keyCode;                     // the key the module polls, from its GetAsyncKeyState calls
    std::string key;                 // and as the texts name it
    bool keyPolled;                  // false if the module never asked for a key in the run
    std::vector<Press> presses;      // in the order of the markers' presses
    std::vector<Stretch> holdOvers;  // the key, pressed earlier, still down, the game not in front
    std::vector<Stretch> messages;   // the frames that drew one message, one after another
    std::vector<Repaint> repaints;   // in frame order
    std::vector<Gap> gaps;           // in frame order
    std::vector<RuleMark> marks;     // in frame order

    // The repaint in `frame`, if there is one, and its mark if the rule does not allow it.
    const Repaint* repaintAt(std::size_t frame) const;
    const RuleMark* notAllowedAt(std::size_t frame) const;
};

// What the timeline and the pictures both write: "1.250 s", and what a mark says.
std::string seconds(std::uint64_t ms);
std::string ruleMarkText(const RuleMark& mark, const std::string& key);

}  // namespace sim
