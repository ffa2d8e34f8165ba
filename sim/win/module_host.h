// Loads a plug-in module, puts a host behind its script-hook calls and Windows imports, runs its
// script on a fiber and unloads it again: the one piece every Windows host program uses.
#pragma once

#include <windows.h>

#include <string>

namespace winhost {

// What answers the module's calls. Each host program implements it: the simulated world, the
// checking host of the soaks.
class Host {
public:
    virtual ~Host() = default;

    // The script-hook library's side. The module host keeps the registered script itself and
    // tells the host of each registration; scriptWait is told before the script yields.
    virtual void scriptRegistered() {}
    virtual void scriptWait(unsigned long milliseconds) = 0;
    virtual void nativeInit(unsigned long long hash) = 0;
    virtual void nativePush64(unsigned long long slot) = 0;
    virtual unsigned long long* nativeCall() = 0;

    // The Windows functions whose imports the module host patches.
    virtual DWORD getTickCount() = 0;
    virtual SHORT getAsyncKeyState(int key) = 0;
    virtual HWND getForegroundWindow() = 0;
    virtual DWORD getWindowThreadProcessId(HWND window, DWORD* processId) = 0;
    virtual DWORD getCurrentProcessId() = 0;

    // The process is about to end because code it ran crashed (`what`: the exception and where),
    // for the host to say so in its own words; the module host then exits with code 3.
    virtual void crashed(const std::string& what) = 0;
};

// Loads the module with `host` behind it. Returns "" or what went wrong, in one line: a module
// that does not load (and why), one that registered with a handle not its own, one that lacks an
// import the host answers. A module that registered other than once loads without its imports
// patched and with nothing to run; the caller reads registrations() and says how. Once the module
// is loaded, whatever this returns, unload() unloads it again.
std::string load(const std::string& path, Host& host);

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

}  // namespace winhost
