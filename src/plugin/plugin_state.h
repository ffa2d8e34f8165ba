// The plug-in's one state record. Each subsystem's file writes only its own group of fields.
#pragma once

#include <cstdint>
#include <string>

#include "color/color_random.h"
#include "host/system.h"

struct PluginState {
    // Status text (status/): the message and the tick at which its window closes.
    std::string statusText;
    Tick statusDeadline = 0;
    // Whether the window is open: false at load and once the window has passed, so that a tick
    // wrapping all the way round never brings an old message back.
    bool statusShowing = false;

    // Toggle (plugin/): the toggle key flips cycling, at most once per debounce period.
    bool colorCyclingEnabled = false;
    Tick lastToggle = 0;

    // Color cycler (color/): when the interval last ran out, its length now, and the channel
    // source.
    Tick lastColorChange = 0;
    std::int32_t colorInterval = 0;
    ColorRandom colorRandom;
};

// Alive for the module's lifetime; starts as if just loaded.
extern PluginState gPlugin;

// Back to the state at load. For tests and the simulator; the module itself never calls it.
void resetPluginState();
