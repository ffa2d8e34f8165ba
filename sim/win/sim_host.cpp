// The simulator's Windows host: the real module loaded by the module host, with the simulated
// world behind its script-hook calls and its Windows imports.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/cli.h"
#include "win/module_host.h"

namespace {

class WorldHost : public winhost::Host {
public:
    void scriptRegistered() override { sim::world().registerScript(); }
    void scriptWait(unsigned long milliseconds) override { sim::world().scriptWait(milliseconds); }
    void nativeInit(unsigned long long hash) override { sim::world().nativeInit(hash); }
    void nativePush64(unsigned long long slot) override { sim::world().nativePush64(slot); }
    unsigned long long* nativeCall() override { return sim::world().nativeCall(); }
    DWORD getTickCount() override { return sim::world().getTickCount(); }
    SHORT getAsyncKeyState(int key) override { return sim::world().getAsyncKeyState(key); }
    HWND getForegroundWindow() override {
        return reinterpret_cast<HWND>(sim::world().getForegroundWindow());
    }
    // The world speaks in 32-bit process ids; a DWORD is one, but of another C++ type.
    DWORD getWindowThreadProcessId(HWND window, DWORD* processId) override {
        std::uint32_t process = processId != nullptr ? *processId : 0;
        const DWORD thread = sim::world().getWindowThreadProcessId(
            reinterpret_cast<std::uintptr_t>(window), processId != nullptr ? &process : nullptr);
        if (processId != nullptr) {
            *processId = process;
        }
        return thread;
    }
    DWORD getCurrentProcessId() override { return sim::world().getCurrentProcessId(); }
    void crashed(const std::string& what) override { sim::reportCrash(what); }
};

class ModuleScript : public sim::ScriptThread {
public:
    bool resume() override { return winhost::resume(); }
};

class WindowsBinding : public sim::Binding {
public:
    std::string description() const override { return "the real module under Wine"; }
    std::string program() const override { return "vcc_sim_host"; }
    // The command line refuses a run without --module.
    bool loadsModule() const override { return true; }

    std::string load(const std::string& path) override { return winhost::load(path, host_); }

    sim::ScriptThread& script() override { return script_; }

    std::string unload() override { return winhost::module() != nullptr ? winhost::unload() : ""; }

private:
    WorldHost host_;
    ModuleScript script_;
};

}  // namespace

int main(int argc, char** argv) {
    // Byte for byte what the native build writes: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    WindowsBinding binding;
    return sim::simMain(argc, argv, binding);
}
