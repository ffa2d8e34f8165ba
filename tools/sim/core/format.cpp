// Text forms shared by the call log, the reader's messages, the timeline and the picture.
#include "core/format.h"

#include <charconv>

#include "call_text.h"

namespace sim {

// The call log's forms, so that a call reads the same in the log and in a failing check.
std::string formatFloat(float value) {
    return natives::floatText(value);
}

std::string formatHex(unsigned long long value) {
    return natives::hexText(value);
}

std::string formatFixed(double value, int decimals) {
    char buffer[64];
    auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    return std::string(buffer, end);
}

}  // namespace sim
