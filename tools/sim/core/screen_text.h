// A text the module drew, as the screen picture draws it and as near as it can.
#pragma once

#include <string>
#include <vector>

#include "core/world.h"

namespace sim {

// A text the module drew, as the screen picture draws it: SVG, or "" for one it cannot draw.
std::string textSvg(const DrawnText& text);
// What of the text the picture cannot draw as asked and draws as near as it can, each a phrase
// such as "has no font 9 (the game's are 0, 1, 2, 4 and 7): drawn in font 0's face".
std::vector<std::string> textApproximations(const DrawnText& text);

}  // namespace sim
