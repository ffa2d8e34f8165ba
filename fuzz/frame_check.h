// A hostile host that answers whatever it is given, and a model that checks every frame against it.
#pragma once

#include <cstdint>

#include "host/system.h"

namespace check {

// The most GetTickCount reads one frame makes: one to draw, two to step, three to toggle.
inline constexpr int kTickReads = 6;

// One frame of the world, exactly as the host will answer it.
struct FrameInput {
    Tick tick = 0;                       // the frame's first GetTickCount
    std::int8_t drift[kTickReads] = {};  // added to the tick before each later read of the frame
    short keyState = 0;                  // GetAsyncKeyState(VK_F12), every bit of it
    // The low halves of the answers; each upper half is garbage derived from upperSeed.
    std::uint32_t ped = 0;
    std::uint32_t speedBits = 0;  // any float, NaN and infinities included
    std::uint32_t inVehicle = 0;  // any non-zero low half means true
    std::uint32_t vehicle = 0;
    std::uint32_t primaryCustom = 0;
    std::uint64_t upperSeed = 0;
};

// What the frame did, as the model saw it.
struct FrameOutcome {
    bool toggled = false;    // F12 was accepted in this frame
    bool textShown = false;  // the ten-call message block was drawn
    int colorCalls = 0;      // natives the color step made: 0, 2, 3, 6 or 7
};

// Loads the plug-in afresh and resets the model to match.
void start();

// Runs one frame of the plug-in against this input and checks it; any violation prints the
// frame's calls and aborts.
FrameOutcome frame(const FrameInput& input);

// Frames checked since the process started.
std::uint64_t framesChecked();

}  // namespace check
