// The simulator's Windows host: loads the real module, runs its script on a fiber, and puts the
// simulated world behind the module's GetTickCount and GetAsyncKeyState.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/cli.h"
#include "win/host_bridge.h"
#include "win/import_patch.h"

namespace {

// The script's fiber; each scriptWait switches back to the host fiber, which makes a frame.
class FiberScript : public sim::ScriptThread {
public:
    // A new registration replaces a script that has not started or is parked in scriptWait.
    void start(void (*entry)()) {
        if (script_ != nullptr) {
            DeleteFiber(script_);
        }
        entry_ = entry;
        returned_ = false;
        script_ = CreateFiber(1 << 20, &FiberScript::run, this);
    }
    bool resume() override {
        if (!returned_) {
            SwitchToFiber(script_);
        }
        return !returned_;
    }
    void yield() { SwitchToFiber(host_); }
    void setHostFiber(void* host) { host_ = host; }

private:
    static void WINAPI run(void* self) {
        auto* script = static_cast<FiberScript*>(self);
        script->entry_();
        script->returned_ = true;
        // A fiber must never return: that would end the thread.
        for (;;) {
            SwitchToFiber(script->host_);
        }
    }

    void (*entry_)() = nullptr;
    bool returned_ = false;
    void* script_ = nullptr;
    void* host_ = nullptr;
};

FiberScript gScript;
HINSTANCE__* gRegisteredModule = nullptr;

void hostScriptRegister(HINSTANCE__* module, void (*entry)()) {
    sim::world().registerScript();
    gRegisteredModule = module;
    gScript.start(entry);
}
void hostScriptWait(unsigned long milliseconds) {
    sim::world().scriptWait(milliseconds);
    gScript.yield();
}
void hostNativeInit(unsigned long long hash) {
    sim::world().nativeInit(hash);
}
void hostNativePush64(unsigned long long slot) {
    sim::world().nativePush64(slot);
}
unsigned long long* hostNativeCall() {
    return sim::world().nativeCall();
}

const HostBridge kBridge = {hostScriptRegister, hostScriptWait, hostNativeInit, hostNativePush64,
                            hostNativeCall};

DWORD WINAPI simGetTickCount() {
    return sim::world().getTickCount();
}
SHORT WINAPI simGetAsyncKeyState(int key) {
    return sim::world().getAsyncKeyState(key);
}

DWORD WINAPI idleThread(void*) {
    return 0;
}

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

// What keeps the module from loading, found before its DllMain could run: a file that is not
// there, an image for another processor, a DLL or a function that its imports name but that
// cannot be had. Windows refuses such a module; Wine would stub a missing function instead.
std::string loadProblem(const std::string& path) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return "there is no such file";
    }
    HMODULE image = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) {
        return "";  // LoadLibrary will say why
    }
    std::string problem;
    auto* base = reinterpret_cast<BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR{3});
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    if (nt->FileHeader.Machine != IMAGE_FILE_MACHINE_AMD64) {
        char machine[8];
        std::snprintf(machine, sizeof machine, "%04X", nt->FileHeader.Machine);
        problem = std::string("it is built for another processor (machine 0x") + machine +
                  "), not for 64-bit x86";
    } else {
        forEachImport(image, [&](const char* dll, const char* function, void**) {
            if (!problem.empty()) {
                return;
            }
            HMODULE target = LoadLibraryA(dll);
            if (target == nullptr) {
                problem = "it needs " + std::string(dll) + ", which is missing";
            } else if (GetProcAddress(target, function) == nullptr) {
                problem = "it imports " + std::string(function) + " from " + dll +
                          ", which has no such function";
            }
        });
    }
    FreeLibrary(image);
    return problem;
}

std::string loadFailure(DWORD error) {
    switch (error) {
        case ERROR_BAD_EXE_FORMAT:
            return "it is not a 64-bit x86 Windows DLL";
        case ERROR_MOD_NOT_FOUND:
            return "a DLL it needs is missing";
        case ERROR_PROC_NOT_FOUND:
            return "a function it imports is missing";
        case ERROR_DLL_INIT_FAILED:
            return "its DllMain failed";
        default:
            return "Windows error " + std::to_string(error);
    }
}

class WindowsBinding : public sim::Binding {
public:
    std::string description() const override { return "the real module under Wine"; }

    std::string load(const std::string& path) override {
        if (path.empty()) {
            return "no module given: use --module FILE.asi";
        }
        gScript.setHostFiber(ConvertThreadToFiber(nullptr));
        vccBindHost(&kBridge);

        SetErrorMode(SEM_FAILCRITICALERRORS);  // a failed load reports here, not in a dialog
        const std::string doesNotLoad = "the module " + baseName(path) + " does not load: ";
        const std::string problem = loadProblem(path);
        if (!problem.empty()) {
            return doesNotLoad + problem;
        }
        HMODULE module = LoadLibraryA(path.c_str());
        if (module == nullptr) {
            return doesNotLoad + loadFailure(GetLastError());
        }
        if (sim::world().registrations() > 0 &&
            gRegisteredModule != reinterpret_cast<HINSTANCE__*>(module)) {
            return "the module registered its script with a handle that is not its own";
        }
        // A thread started after load reaches the module's DllMain too; it must not register.
        HANDLE thread = CreateThread(nullptr, 0, idleThread, nullptr, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        if (sim::world().registrations() != 1) {
            return "";  // nothing to run; the caller says how the registration went wrong
        }

        if (patchImport(module, "KERNEL32.dll", "GetTickCount",
                        reinterpret_cast<void*>(&simGetTickCount)) == nullptr) {
            return "the module does not import GetTickCount from KERNEL32.dll";
        }
        if (patchImport(module, "USER32.dll", "GetAsyncKeyState",
                        reinterpret_cast<void*>(&simGetAsyncKeyState)) == nullptr) {
            return "the module does not import GetAsyncKeyState from USER32.dll";
        }
        return "";
    }

    sim::ScriptThread& script() override { return gScript; }
};

}  // namespace

int main(int argc, char** argv) {
    // Byte for byte what the native build writes: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    WindowsBinding binding;
    return sim::simMain(argc, argv, binding);
}
