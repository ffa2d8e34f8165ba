// Loads a plug-in module, puts a host behind its script-hook calls and Windows imports, runs its
// script on a fiber and unloads it again: the one piece every Windows host program uses.
#pragma once

#include <windows.h>

#include <string>

#include "host.h"

namespace modulehost {

// What the module host tells its caller beyond the ten calls, for the caller to say in its own
// words: the simulator's, the checking host of the soaks.
class Watcher {
public:
    virtual ~Watcher() = default;
    // The process is about to end because code it ran crashed (`what`: the exception and where);
    // the module host then exits with code 3.
    virtual void crashed(const std::string& what) = 0;
    // The module asked for what no host grants and was refused (`what`: the request and why);
    // its script runs on as before.
    virtual void refused(const std::string& what) = 0;
};

// Loads the module with `host` behind its script-hook calls and Windows imports, and `watcher`
// told of the rest. The module host keeps the registered script itself: `host` hears of each
// registration it accepts, and of each scriptWait before the script yields. Returns "" or what
// went wrong, in one line: a module that does not load (and why), one that registered with a
// handle not its own, one that lacks an import the host answers, a fiber that could not be made.
// A module that registered other than once loads without its imports patched and with nothing to
// run; the caller reads registrations() and says how. Once the module is loaded, whatever this
// returns, unload() unloads it again.
std::string load(const std::string& path, Host& host, Watcher& watcher);

// How many times the module loaded last registered its script, thread notifications included.
int registrations();

// The loaded module, or nullptr.
HMODULE module();

// Runs the registered script up to its next scriptWait; false once its entry has returned, which
// a script must never do.
bool resume();

// Unloads the module with its script parked in scriptWait, as a host that stops scripts would;
// the script's fiber goes with it. Returns "" or what went wrong.
std::string unload();

// The file name of a path, for messages.
std::string baseName(const std::string& path);

}  // namespace modulehost
