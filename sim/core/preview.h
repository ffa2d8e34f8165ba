// What a person sees of a run: a short timeline, a summary line and a picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/player.h"
#include "core/world.h"

namespace sim {

struct PreviewInput {
    const World& world;
    const std::vector<Marker>& markers;
    std::string title;  // e.g. the scenario's name and how it was played
};

// The module asked which window was in front and was told that it was not the game's: the frame
// ignores F12, whether pressed in it or held from before.
bool ignoredFrame(const FrameRecord& frame);

// Where the module's repaints part from the plug-in's rule (the frame model's, in testing/): a
// repaint in a frame where the rule allows none, or a frame where the rule asks for one that did
// not come. The rule follows the run's F12 presses with the game in front and the speed and the
// tick of each frame; after a repaint it does not allow, it counts its interval from there, and
// a repaint it asked for that comes late is marked once, where it was due.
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
std::vector<RuleMark> ruleMarks(const World& world);
// What a mark says, in the timeline and the pictures' titles.
std::string ruleMarkText(const RuleMark& mark);

// One event a line; `swatches` adds true-color blocks before each color.
std::string timeline(const PreviewInput& in, bool swatches);
// Repaints, frames, messages and the mean gap between repaints per speed band, on one line.
std::string summary(const PreviewInput& in);
// The car's colors as bands over time above the speed curve, with the seat, F12 held and each
// press (filled: seen with the game in front, hollow: ignored, a grey ring: no frame saw it),
// message windows, and grey where the game was not in front.
std::string svgPicture(const PreviewInput& in);

}  // namespace sim
