// Loading a module with its load problems told plainly, its imports patched from one table, and
// its script on a fiber.
#include "module_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "files.h"
#include "import_patch.h"

namespace modulehost {

namespace {

// Paths go to Windows in UTF-16, as the wide calls take them, so that any name opens.
std::wstring wide(const std::string& utf8) {
    return files::pathOf(utf8).wstring();
}

std::string utf8(const wchar_t* text, std::size_t length) {
    return files::nameOf(std::filesystem::path(std::wstring(text, length)));
}

// ---- The state of the one module loaded at a time --------------------------------------------

Host* gHost = nullptr;
Watcher* gWatcher = nullptr;
HMODULE gModule = nullptr;
int gRegistrations = 0;
HINSTANCE__* gRegisteredModule = nullptr;

void* gHostFiber = nullptr;
void* gScriptFiber = nullptr;
void (*gEntry)() = nullptr;
bool gEntryReturned = false;
bool gScriptRunning = false;  // on the script's fiber, between resume() and its scriptWait
std::string gFiberProblem;    // why the last registration got no fiber, or ""

// ---- The script on its fiber; each scriptWait switches back to the host fiber --------------

void WINAPI runScript(void*) {
    gEntry();
    gEntryReturned = true;
    // A fiber must never return: that would end the thread.
    for (;;) {
        SwitchToFiber(gHostFiber);
    }
}

void dropScript() {
    if (gScriptFiber != nullptr) {
        DeleteFiber(gScriptFiber);
        gScriptFiber = nullptr;
    }
    gEntry = nullptr;
    gEntryReturned = false;
}

// ---- The host the stand-in ScriptHookV.dll is given: the caller's, with the script on a fiber --

class FiberHost : public Host {
public:
    // A new registration replaces a script that has not started or is parked in scriptWait. One
    // from the running script is refused, as the game's host refuses a second script from one
    // module while one runs: replacing it would delete the fiber it runs on, which ends the thread.
    void scriptRegister(HINSTANCE__* module, void (*entry)()) override {
        if (gScriptRunning) {
            gWatcher->refused(
                "scriptRegister called from the running script: refused, since one "
                "module runs one script");
            return;
        }
        ++gRegistrations;
        gRegisteredModule = module;
        dropScript();
        gEntry = entry;
        gScriptFiber = CreateFiber(kScriptStackBytes, runScript, nullptr);
        if (gScriptFiber == nullptr && gFiberProblem.empty()) {
            gFiberProblem = "no fiber could be made for the module's script: Windows error " +
                            std::to_string(GetLastError());
        }
        gHost->scriptRegister(module, entry);
    }
    void scriptWait(unsigned long milliseconds) override {
        gHost->scriptWait(milliseconds);
        SwitchToFiber(gHostFiber);
    }
    void nativeInit(unsigned long long hash) override { gHost->nativeInit(hash); }
    void nativePush64(unsigned long long slot) override { gHost->nativePush64(slot); }
    unsigned long long* nativeCall() override { return gHost->nativeCall(); }
    // The module's Windows calls reach the caller's host through its patched imports, not here.
    Dword getTickCount() override { return gHost->getTickCount(); }
    short getAsyncKeyState(int key) override { return gHost->getAsyncKeyState(key); }
    HWND__* getForegroundWindow() override { return gHost->getForegroundWindow(); }
    Dword getWindowThreadProcessId(HWND__* window, Dword* processId) override {
        return gHost->getWindowThreadProcessId(window, processId);
    }
    Dword getCurrentProcessId() override { return gHost->getCurrentProcessId(); }
};

FiberHost gFiberHost;

// ---- The Windows imports the host answers: one line each ------------------------------------

DWORD WINAPI hostGetTickCount() {
    return gHost->getTickCount();
}
SHORT WINAPI hostGetAsyncKeyState(int key) {
    return gHost->getAsyncKeyState(key);
}
HWND WINAPI hostGetForegroundWindow() {
    return gHost->getForegroundWindow();
}
DWORD WINAPI hostGetWindowThreadProcessId(HWND window, DWORD* processId) {
    return gHost->getWindowThreadProcessId(window, processId);
}
DWORD WINAPI hostGetCurrentProcessId() {
    return gHost->getCurrentProcessId();
}

struct Import {
    const char* dll;
    const char* function;
    void* replacement;
};
const Import kImports[] = {
    {"KERNEL32.dll", "GetTickCount", reinterpret_cast<void*>(&hostGetTickCount)},
    {"USER32.dll", "GetAsyncKeyState", reinterpret_cast<void*>(&hostGetAsyncKeyState)},
    {"USER32.dll", "GetForegroundWindow", reinterpret_cast<void*>(&hostGetForegroundWindow)},
    {"USER32.dll", "GetWindowThreadProcessId",
     reinterpret_cast<void*>(&hostGetWindowThreadProcessId)},
    {"KERNEL32.dll", "GetCurrentProcessId", reinterpret_cast<void*>(&hostGetCurrentProcessId)},
};

// ---- Why a module does not load ---------------------------------------------------------------

// What the file's own headers say it is: "" for a DLL for 64-bit x86, or why it is none. Read
// from the file, since the loader's word for a file that is no image at all differs: Wine says
// that a DLL the module needs is missing.
std::string imageProblem(const std::string& path) {
    std::FILE* file = files::open(path, "rb");
    if (file == nullptr) {
        return "it cannot be read";
    }
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    const bool image =
        std::fread(&dos, sizeof dos, 1, file) == 1 && dos.e_magic == IMAGE_DOS_SIGNATURE &&
        dos.e_lfanew > 0 && std::fseek(file, dos.e_lfanew, SEEK_SET) == 0 &&
        std::fread(&signature, sizeof signature, 1, file) == 1 && signature == IMAGE_NT_SIGNATURE &&
        std::fread(&header, sizeof header, 1, file) == 1;
    std::fclose(file);
    if (!image || (header.Characteristics & IMAGE_FILE_DLL) == 0) {
        return "it is not a Windows DLL";
    }
    if (header.Machine != IMAGE_FILE_MACHINE_AMD64) {
        return "it is not a 64-bit x86 Windows DLL";
    }
    return "";
}

// What keeps the module from loading, found before its DllMain could run: a file that is not
// there or is no DLL for this processor, a DLL or a function that its imports name but that
// cannot be had. Windows refuses such a module; Wine would stub a missing function instead.
std::string loadProblem(const std::string& path) {
    if (GetFileAttributesW(wide(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
        return "there is no such file";
    }
    std::string problem = imageProblem(path);
    if (!problem.empty()) {
        return problem;
    }
    HMODULE image = LoadLibraryExW(wide(path).c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (image == nullptr) {
        return "";  // LoadLibrary will say why
    }
    // Each DLL it names is loaded once for the look, and let go again: the module's own load
    // takes what it needs, and a module loaded many times must not pin them one more each time.
    std::string dllLoaded;
    HMODULE target = nullptr;
    forEachImport(image, [&](const char* dll, const char* function, void**) {
        if (!problem.empty()) {
            return;
        }
        if (dllLoaded != dll) {
            if (target != nullptr) {
                FreeLibrary(target);
            }
            dllLoaded = dll;
            target = LoadLibraryW(wide(dll).c_str());
        }
        if (target == nullptr) {
            problem = "it needs " + std::string(dll) + ", which is missing";
        } else if (GetProcAddress(target, function) == nullptr) {
            problem = "it imports " + std::string(function) + " from " + dll +
                      ", which has no such function";
        }
    });
    if (target != nullptr) {
        FreeLibrary(target);
    }
    FreeLibrary(image);
    return problem;
}

// The path as Windows' loader documents it: full, with backslashes. A relative path would be
// searched for along the DLL search order, and forward slashes are not the loader's separator.
std::string fullPath(const std::string& path) {
    std::string backslashed = path;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(wide(backslashed).c_str(), MAX_PATH, full, nullptr);
    return length == 0 || length >= MAX_PATH ? backslashed : utf8(full, length);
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

DWORD WINAPI idleThread(void*) {
    return 0;
}

// Wine would start its debugger on a crash and then let the process end with code 0, as if the
// run had passed: say where it happened, and fail.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const auto address = reinterpret_cast<ULONG_PTR>(record.ExceptionAddress);
    char where[MAX_PATH + 64] = "an unknown place";
    HMODULE owner = nullptr;
    wchar_t path[MAX_PATH];
    DWORD length = 0;
    if (GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(record.ExceptionAddress), &owner) &&
        (length = GetModuleFileNameW(owner, path, MAX_PATH)) != 0) {
        std::snprintf(
            where, sizeof where, "%s+0x%llx", baseName(utf8(path, length)).c_str(),
            static_cast<unsigned long long>(address - reinterpret_cast<ULONG_PTR>(owner)));
    }
    char what[sizeof where + 64];
    std::snprintf(what, sizeof what, "exception 0x%08lX at %s", record.ExceptionCode, where);
    if (gWatcher != nullptr) {
        gWatcher->crashed(what);
    } else {
        std::fprintf(stderr, "crashed: %s\n", what);
    }
    std::fflush(stderr);
    ExitProcess(3);
}

}  // namespace

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
}

std::string load(const std::string& path, Host& host, Watcher& watcher) {
    if (gModule != nullptr) {
        return "a module is already loaded; unload it first";
    }
    if (gHostFiber == nullptr) {
        gHostFiber = ConvertThreadToFiber(nullptr);
        if (gHostFiber == nullptr) {
            return "this thread could not become a fiber to run the module's script on: Windows "
                   "error " +
                   std::to_string(GetLastError());
        }
        useHost(gFiberHost);
        SetErrorMode(SEM_FAILCRITICALERRORS);  // a failed load reports here, not in a dialog
        SetUnhandledExceptionFilter(reportCrash);
    }
    gHost = &host;
    gWatcher = &watcher;
    gRegistrations = 0;
    gRegisteredModule = nullptr;
    gFiberProblem.clear();

    const std::string doesNotLoad = "the module " + baseName(path) + " does not load: ";
    const std::string file = fullPath(path);
    const std::string problem = loadProblem(file);
    if (!problem.empty()) {
        return doesNotLoad + problem;
    }
    gModule = LoadLibraryW(wide(file).c_str());
    if (gModule == nullptr) {
        return doesNotLoad + loadFailure(GetLastError());
    }
    if (!gFiberProblem.empty()) {
        return gFiberProblem;
    }
    if (gRegistrations > 0 && gRegisteredModule != reinterpret_cast<HINSTANCE__*>(gModule)) {
        return "the module registered its script with a handle that is not its own";
    }
    // A thread started after load reaches the module's DllMain too; it must not register.
    HANDLE thread = CreateThread(nullptr, 0, idleThread, nullptr, 0, nullptr);
    if (thread == nullptr) {
        return "no thread could be started to see what the module's DllMain does with it: "
               "Windows error " +
               std::to_string(GetLastError());
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    if (gRegistrations != 1) {
        return "";  // nothing to run; the caller says how the registration went wrong
    }

    for (const Import& import : kImports) {
        if (patchImport(gModule, import.dll, import.function, import.replacement) == nullptr) {
            return std::string("the module does not import ") + import.function + " from " +
                   import.dll;
        }
    }
    // The plug-in alone takes from USER32 (the C runtime does not), so any import there that the
    // table lacks would reach Wine's own function unseen: the table is behind the plug-in.
    std::string unanswered;
    forEachImport(gModule, [&](const char* dll, const char* function, void**) {
        bool answered = _stricmp(dll, "USER32.dll") != 0;
        for (const Import& import : kImports) {
            answered = answered || std::strcmp(import.function, function) == 0;
        }
        if (!answered && unanswered.empty()) {
            unanswered = std::string("the module imports ") + function + " from " + dll +
                         ", which this host does not answer";
        }
    });
    return unanswered;
}

int registrations() {
    return gRegistrations;
}

HMODULE module() {
    return gModule;
}

bool resume() {
    if (gScriptFiber != nullptr && !gEntryReturned) {
        gScriptRunning = true;
        SwitchToFiber(gScriptFiber);
        gScriptRunning = false;
    }
    return gScriptFiber != nullptr && !gEntryReturned;
}

std::string unload() {
    if (gModule == nullptr) {
        return "no module is loaded";
    }
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(gModule, path, MAX_PATH);
    const std::string name = baseName(utf8(path, length));
    const bool freed = FreeLibrary(gModule);
    gModule = nullptr;
    // The parked script's stack goes with its fiber; nothing of it runs again.
    dropScript();
    gRegistrations = 0;
    gRegisteredModule = nullptr;
    if (!freed) {
        return "FreeLibrary failed";
    }
    if (GetModuleHandleW(wide(name).c_str()) != nullptr) {
        return "the module is still loaded after FreeLibrary";
    }
    return "";
}

}  // namespace modulehost
