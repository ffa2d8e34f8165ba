// What a person sees of a run: a short timeline, a summary line and a picture.
#pragma once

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

// One event a line; `swatches` adds true-color blocks before each color.
std::string timeline(const PreviewInput& in, bool swatches);
// Repaints, frames, messages and the mean gap between repaints per speed band, on one line.
std::string summary(const PreviewInput& in);
// The car's colors as bands over time above the speed curve, with the seat, F12 held and each
// press (filled: seen with the game in front, hollow: ignored, a grey ring: no frame saw it),
// message windows, and grey where the game was not in front.
std::string svgPicture(const PreviewInput& in);

}  // namespace sim
