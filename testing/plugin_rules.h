// What the plug-in should do, as values written apart from its sources: the one place on the
// test side that a changed interval, debounce, message window, text or text style is changed.
#pragma once

// A check that shared the plug-in's constants would agree with a wrong one, so this must not
// include src/ and must not become the plug-in's own header.

#include <cstdint>

namespace rules {

// The interval: this many ms at rest, minus kSpeedFactor per unit of the square root of the
// speed, never below 0.
inline constexpr std::int32_t kRestIntervalMs = 900;
inline constexpr double kSpeedFactor = 145.0;

// A press of F12 counts when more than this many ms have passed since the last one that counted.
inline constexpr std::uint32_t kDebounceMs = 600;

// The message shows for this many ms from the tick it was set at.
inline constexpr std::uint32_t kMessageMs = 2500;
inline constexpr char kTextOn[] = "vehicle color changing: on";
inline constexpr char kTextOff[] = "vehicle color changing: off";

// The message's style, in the order of the natives that set it, in the game's units.
inline constexpr int kFont = 0;
inline constexpr float kScale = 0.55f;                   // both axes
inline constexpr int kColour[4] = {255, 255, 255, 255};  // red, green, blue, alpha
inline constexpr float kWrap[2] = {0.0f, 1.0f};          // left and right, screen fractions
inline constexpr int kCentre = 1;
inline constexpr int kDropShadow[5] = {0, 0, 0, 0, 0};  // distance, red, green, blue, alpha
inline constexpr int kEdge[5] = {1, 0, 0, 0, 255};      // width, red, green, blue, alpha
inline constexpr float kPosition[2] = {0.5f, 0.5f};     // x and y, screen fractions

}  // namespace rules
