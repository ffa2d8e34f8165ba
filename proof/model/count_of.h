// A count and its noun, in the singular when the count is 1, as every tool's messages say it.
#pragma once

#include <string>

namespace words {

// "1 frame", "2 frames": the noun takes an "s" unless the count is 1.
inline std::string countOf(unsigned long long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "1 jump back", "2 jumps back": for a noun whose plural is not made that way.
inline std::string countOf(unsigned long long count, const std::string& one,
                           const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace words
