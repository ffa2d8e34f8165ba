// Random drives for the simulated game: from a seed, a scenario of a given length.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

inline constexpr std::uint64_t kGeneratedLengthMs = 30000;

// How every generated scenario begins: a comment naming its seed, by which a folder of them is
// known to hold none but the generator's.
inline constexpr char kGeneratedBy[] = "# generated from seed ";

// A scenario in the reader's format, the same text for the same seed and length on every machine,
// and always within the reader's limits: it runs for `lengthMs` of simulated time (at most an
// hour) and up to 2 s more, to the end of the episode that reaches it, or stops short at the frame
// limit. It drives, brakes and gets in and out of the car, taps and holds the plug-in's key,
// double-taps it around the debounce, puts other windows in front, jumps the tick about and
// across its wrap, and changes the frame length, the handles, the upper halves and the
// primary-custom answer. It holds no expectations: what it leads to is for the two builds
// to agree on.
std::string generateScenario(std::uint64_t seed, std::uint64_t lengthMs = kGeneratedLengthMs);

}  // namespace sim
