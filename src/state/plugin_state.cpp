// The plug-in's state record, zero, false and empty at load.
#include "state/plugin_state.h"

PluginState gPlugin;

void resetPluginState() {
    gPlugin = PluginState{};
}
