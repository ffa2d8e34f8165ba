// The simulator's own text form beside the shared ones (text.h): a fixed number of decimals, for
// the timeline and the picture, alike on every platform.
#pragma once

#include <string>

#include "text.h"

namespace sim {

std::string formatFixed(double value, int decimals);

}  // namespace sim
