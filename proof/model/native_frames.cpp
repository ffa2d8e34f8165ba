// Frames run by calling the plug-in's runFrame directly, with the checking host behind the host
// seam, so the plug-in's state can be checked as well as its calls.
#include "native_frames.h"

#include <string>

#include "plugin/frame_loop.h"
#include "plugin/plugin_state.h"
#include "plugin_rules.h"

namespace check {

namespace {

// The plug-in's interval, as a finding shows it: made only for one, since a frame that passes
// must allocate nothing.
std::string intervalText() {
    return "colorInterval = " + std::to_string(gPlugin.colorInterval) + " ms";
}

// A frame here is one runFrame: the script's loop, which registers and waits, never runs.
CheckingHost gHost{CheckingHost::Frames::Run};

}  // namespace

void start() {
    useHost(gHost);
    resetPluginState();
    gHost.startModel();
}

CheckingHost& linkedHost() {
    return gHost;
}

FrameOutcome frame(const FrameInput& input) {
    gHost.beginFrame(input);
    runFrame();
    const FrameOutcome outcome = gHost.endFrame();
    if (gPlugin.colorInterval < 0 || gPlugin.colorInterval > rules::kRestIntervalMs) {
        gHost.fail("the interval left 0 to the rest interval",
                   "colorInterval from 0 to " + std::to_string(rules::kRestIntervalMs) +
                       " ms, the rules' rest interval",
                   intervalText());
    }
    if (outcome.interval >= 0 && gPlugin.colorInterval != outcome.interval) {
        gHost.fail("the interval is not the one for this speed",
                   "colorInterval = " + std::to_string(outcome.interval) +
                       " ms, the rules' interval for the speed GET_ENTITY_SPEED answered",
                   intervalText());
    }
    if (gPlugin.colorCyclingEnabled != gHost.modelCycling()) {
        const auto state = [](bool on) {
            return std::string("colorCyclingEnabled = ") + (on ? "true" : "false");
        };
        gHost.fail("cycling is not in the state the presses put it in",
                   state(gHost.modelCycling()) + ", by the presses the rules accepted",
                   state(gPlugin.colorCyclingEnabled));
    }
    return outcome;
}

}  // namespace check
