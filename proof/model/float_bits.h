// Floats as the host's slots carry them, as their single-precision bits, both ways: written once
// for every tool here (the plug-in keeps its own, in src/host/native_call.h).
#pragma once

#include <cstdint>
#include <cstring>

inline std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatFromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A slot's low half as a float: the upper half never counts.
inline float slotFloat(unsigned long long slot) {
    return floatFromBits(static_cast<std::uint32_t>(slot));
}
