// The color cycler: repaints the player's vehicle at an interval that shrinks with speed.
#pragma once

#include <cstdint>

// Milliseconds between repaints at this speed: the rest interval less the speed's square root times
// the speed factor (both in color_cycle.cpp), never below 0, and 0 for any speed whose square root
// is not a number or is too large.
std::int32_t colorIntervalForSpeed(float speed);

// One step, called once per frame; does nothing while cycling is off.
void stepColorCycle();
