// The chart of a run: its colors over time above the speed curve, as an SVG picture.
#pragma once

#include <string>

#include "core/analysis.h"

namespace sim {

// The car's colors as bands over time above the speed curve, with the seat, the key held and each
// press (filled: seen with the game in front, hollow: ignored, a grey ring: no frame saw it),
// message windows, grey where the game was not in front, and the marks against the plug-in's
// rule; `title` at the top.
std::string svgPicture(const Analysis& run, const std::string& title);

// The picture's first line, by which a file is known to be one.
inline constexpr char kChartFirstLine[] =
    "<!-- A run of the simulated game: the car's colors over time above the speed curve. -->";

}  // namespace sim
