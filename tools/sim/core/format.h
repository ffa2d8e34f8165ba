// Text forms shared by the call log, the reader's messages, the timeline and the picture, alike on
// every platform.
#pragma once

#include <string>

#include "count_of.h"

namespace sim {

std::string formatFloat(float value);  // the shortest text that reads back as the same float
std::string formatFixed(double value, int decimals);
std::string formatHex(unsigned long long value);  // 0x and lowercase digits
using words::countOf;

}  // namespace sim
