// The frame loop: status text, color step, toggle key, then a yield, once per game frame.
#include "plugin/frame_loop.h"

#include "color/color_cycle.h"
#include "host/script_hook.h"
#include "host/system.h"
#include "plugin/out_of_line.h"
#include "plugin/plugin_state.h"
#include "status/status_text.h"

namespace {

// The toggle key is down: unless the game is not in front or the last accepted press is too
// recent, flip cycling and say so. An ignored press leaves everything as it was, the debounce too.
VCC_OUT_OF_LINE void flipCyclingIfAccepted() {
    if (!gameWindowInFront()) {
        return;
    }
    // A difference of ticks, so presses near the tick's wrap are debounced like any other.
    const Tick now = readTick();
    if (static_cast<Tick>(now - gPlugin.lastToggle) <= kToggleDebounceMs) {
        return;
    }
    gPlugin.lastToggle = readTick();
    gPlugin.colorCyclingEnabled = !gPlugin.colorCyclingEnabled;
    setStatusText(gPlugin.colorCyclingEnabled ? kTextOn : kTextOff);
}

}  // namespace

void pollToggleKey() {
    if (!isKeyDown(kToggleKey)) {
        return;
    }
    flipCyclingIfAccepted();
}

void runFrame() {
    drawStatusText();
    stepColorCycle();
    pollToggleKey();
}

void runFrameLoop() {
    for (;;) {
        runFrame();
        scriptWait(0);
    }
}

void scriptMain() {
    runFrameLoop();
}
