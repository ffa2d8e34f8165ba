// The simulator's native binding: the plug-in's sources linked in, its script on a ucontext.
#include <ucontext.h>

#include <cstdint>
#include <vector>

#include "command_line.h"
#include "core/cli.h"
#include "host.h"
#include "host/script_hook.h"
#include "plugin/frame_loop.h"
#include "plugin/plugin_state.h"

namespace {

// The script on its own stack; scriptWait swaps back to the host, as a fiber switch does.
class NativeScript : public sim::ScriptThread {
public:
    // A script started again drops the one parked in scriptWait: nothing of it runs again.
    void start(void (*entry)()) override {
        entry_ = entry;
        returned_ = false;
        stack_.resize(kScriptStackBytes);
        getcontext(&script_);
        script_.uc_stack.ss_sp = stack_.data();
        script_.uc_stack.ss_size = stack_.size();
        script_.uc_link = &host_;  // returning from the entry lands back in resume()
        makecontext(&script_, &NativeScript::trampoline, 0);
    }
    bool resume() override {
        if (!returned_) {
            swapcontext(&host_, &script_);
        }
        return !returned_;
    }
    void park() override { swapcontext(&script_, &host_); }

    static NativeScript& instance() {
        static NativeScript script;
        return script;
    }

private:
    static void trampoline() {
        NativeScript& self = instance();
        self.entry_();
        self.returned_ = true;
    }

    void (*entry_)() = nullptr;
    bool returned_ = false;
    std::vector<char> stack_;
    ucontext_t host_{}, script_{};
};

class NativeBinding : public sim::Binding {
public:
    std::string description() const override { return "native build"; }
    // The command line has refused --module already: this build has the plug-in linked in.
    std::string load(const std::string& /*module*/) override {
        // The state a freshly loaded module has, then what its DllMain does on process attach.
        useHost(sim::world());
        resetPluginState();
        scriptRegister(nullptr, scriptMain);
        return "";
    }
    sim::ScriptThread& script() override { return NativeScript::instance(); }
    // The next load resets the state and starts the script again.
    std::string unload() override { return ""; }
};

}  // namespace

int main(int argc, char** argv) {
    NativeBinding binding;
    return cli::flushed(binding.program(), sim::simMain(argc, argv, binding));
}
