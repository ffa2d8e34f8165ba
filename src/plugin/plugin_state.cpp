// The plug-in's state record, zero, false and empty at load.
#include "plugin/plugin_state.h"

PluginState gPlugin;

void resetPluginState() {
    gPlugin = PluginState{};
}
