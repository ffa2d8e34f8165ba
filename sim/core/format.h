// Text forms shared by the call log, the reader's messages, the timeline and the picture, alike on
// every platform.
#pragma once

#include <string>

namespace sim {

std::string formatFloat(float value);  // the shortest text that reads back as the same float
std::string formatFixed(double value, int decimals);
std::string formatHex(unsigned long long value);  // 0x and lowercase digits
// "1 frame", "2 frames": a count and its noun, which takes an "s" unless the count is 1.
std::string countOf(unsigned long long count, const std::string& noun);

}  // namespace sim
