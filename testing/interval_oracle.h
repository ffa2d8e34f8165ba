// The interval each speed should give, written apart from the plug-in's own rule on purpose.
#pragma once

// A check that shared the plug-in's code would agree with any fault in it, so this is not the
// plug-in's colorIntervalForSpeed and must not become it.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace check {

// 900 ms at rest, minus 145 per unit of the square root of the speed, in double precision,
// never below 0; NaN (negative speeds) and infinity give 0.
inline std::int32_t expectedInterval(float speed) {
    const double shrink = std::sqrt(static_cast<double>(speed)) * 145.0;
    if (std::isnan(shrink) || shrink >= 900.0) {
        return 0;
    }
    return 900 - static_cast<std::int32_t>(shrink);
}

// The slowest speed whose interval is 0, from which on every frame repaints: the first float
// (just above (900 / 145)^2, about 38.5256) for which the rule above gives 0. Found by halving
// the positive floats, ordered as their bits are, over which the interval never grows.
inline float everyFrameSpeed() {
    auto floatOf = [](std::uint32_t bits) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    };
    std::uint32_t slow = 0;            // 0.0f: 900 ms
    std::uint32_t fast = 0x7F800000u;  // infinity: 0 ms
    while (fast - slow > 1) {
        const std::uint32_t middle = slow + (fast - slow) / 2;
        (expectedInterval(floatOf(middle)) == 0 ? fast : slow) = middle;
    }
    return floatOf(fast);
}

}  // namespace check
