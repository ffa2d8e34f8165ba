// The color channels' pseudo-random source: the classic 214013/2531011 recurrence, seeded with 1.
#pragma once

#include <cstdint>

// One word of state, 1 before the first draw and never reseeded; PluginState holds the plug-in's.
struct ColorRandom {
    std::uint32_t state = 1;
};

// One draw: a value from 0 to 32767. Exactly this recurrence, whatever generator the platform
// offers, so the colors are the same on every machine.
inline std::uint32_t drawColorRandom(ColorRandom& random) {
    random.state = random.state * 214013u + 2531011u;
    return (random.state >> 16) & 0x7FFFu;
}
