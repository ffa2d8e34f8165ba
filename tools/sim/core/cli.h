// The simulator's command line, shared by the native and the Windows binding.
#pragma once

#include <string>

#include "core/player.h"
#include "core/world.h"

namespace sim {

// How a binding brings the plug-in into the world and runs its script.
class Binding {
public:
    virtual ~Binding() = default;
    // What the title says about the run, e.g. "the real module under Wine".
    virtual std::string description() const = 0;
    // The program's name, for its usage and at the start of each of its messages, and whether it
    // is given the module to play (--module FILE.asi) rather than built with the plug-in; the
    // native build's by default.
    virtual std::string program() const { return "vcc_sim"; }
    virtual bool loadsModule() const { return false; }
    // Loads the plug-in so that it registers its script; "" or what went wrong, in one line.
    virtual std::string load(const std::string& module) = 0;
    // The thread the plug-in's script runs on, once a load has registered it.
    virtual ScriptThread& script() = 0;
    // Unloads the plug-in, if a load got as far as loading it, so that the next load starts it
    // afresh, from the state it has at load; "" or what went wrong, in one line.
    virtual std::string unload() = 0;
};

// The one simulated game of this process; both bindings' host functions go to it.
World& world();

// The plug-in crashed (`what`: the exception and where) and the process is about to end: writes
// the call log so far, if one was asked for, ending in a line that says so, and reports the crash
// as any failed run is reported. For a binding whose crash ends the process (the Windows one).
void reportCrash(const std::string& what);

// Runs the simulator on one scenario, or on each of a directory's in turn (--batch): 0 on
// success, 1 when a run fails, 2 for a bad command line or scenario, each error in one line.
int simMain(int argc, char** argv, Binding& binding);

}  // namespace sim
