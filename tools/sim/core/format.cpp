// A fixed number of decimals, as the timeline and the picture write them.
#include "core/format.h"

#include <charconv>

namespace sim {

std::string formatFixed(double value, int decimals) {
    char buffer[64];
    auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
            .ptr;
    return std::string(buffer, end);
}

}  // namespace sim
