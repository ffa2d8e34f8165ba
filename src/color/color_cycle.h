// The color cycler: repaints the player's vehicle at an interval that shrinks with speed.
#pragma once

#include <cstdint>

// Milliseconds between repaints at this speed: 900 at rest, 0 from about 38.53 on, and 0 for any
// speed whose square root is not a number or is too large.
std::int32_t colorIntervalForSpeed(float speed);

// One step, called once per frame; does nothing while cycling is off.
void stepColorCycle();
