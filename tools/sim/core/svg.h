// What every SVG the simulator writes needs: colors and text in the form SVG takes them.
#pragma once

#include <string>

#include "core/world.h"

namespace sim {

// "#rrggbb".
std::string hexColor(const Rgb& c);
// Text with &, <, > and " escaped, for an element's content or an attribute in double quotes.
std::string xmlText(const std::string& text);

}  // namespace sim
