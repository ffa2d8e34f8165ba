// What a person reads of a run: a short timeline and a summary line.
#pragma once

#include <string>
#include <string_view>

#include "core/analysis.h"

namespace sim {

// One event a line under `title`; `swatches` adds true-color blocks before each color.
std::string timeline(const Analysis& run, const std::string& title, bool swatches);
// Repaints, frames, messages and the mean gap between repaints per speed band, on one line.
std::string summary(const Analysis& run);

// Whether a line is a timeline's title as the simulator gives it, "NAME at 60 fps" or "NAME at 16
// ms a frame": how a file is known to be a timeline.
bool isTimelineTitle(std::string_view line);

}  // namespace sim
