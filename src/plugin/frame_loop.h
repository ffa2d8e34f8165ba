// The script's entry and its endless frame loop, with the F12 toggle.
#pragma once

inline constexpr int kToggleKey = 0x7B;  // VK_F12
inline constexpr unsigned kToggleDebounceMs = 600;
inline constexpr char kTextOn[] = "vehicle color changing: on";
inline constexpr char kTextOff[] = "vehicle color changing: off";

// F12 down with the game's window in front, and more than kToggleDebounceMs since the last
// accepted press: flip cycling and say so.
void pollToggleKey();

// One frame's work, in its fixed order, without the yield.
void runFrame();

// One frame, then a yield to the host, for ever.
[[noreturn]] void runFrameLoop();

// The entry handed to the host.
[[noreturn]] void scriptMain();
