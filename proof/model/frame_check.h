// A hostile host that answers whatever it is given, and a model that checks every frame against it.
#pragma once

#include <cstdint>
#include <string>

#include "desktop.h"
#include "host.h"
#include "host/system.h"

namespace check {

// The most GetTickCount reads one frame makes: one to draw, two to step, three to toggle.
inline constexpr int kTickReads = 6;
// A drift moves each read after the first, so one fewer.
inline constexpr int kTickDrifts = kTickReads - 1;

// One frame of the world, exactly as the host will answer it.
struct FrameInput {
    Tick tick = 0;                        // the frame's first GetTickCount
    std::int8_t drift[kTickDrifts] = {};  // added to the tick before each later read of the frame
    short keyState = 0;                   // GetAsyncKeyState of the toggle key, every bit of it
    // The low halves of the answers; each upper half is garbage derived from upperSeed.
    std::uint32_t ped = 0;
    std::uint32_t speedBits = 0;  // any float, NaN and infinities included
    std::uint32_t inVehicle = 0;  // any non-zero low half means true
    std::uint32_t vehicle = 0;
    std::uint32_t primaryCustom = 0;
    std::uint64_t upperSeed = 0;
    // Which window is in front: the handle GetForegroundWindow answers (0: none), the process
    // GetWindowThreadProcessId gives for that handle, and GetCurrentProcessId. The game's own
    // window unless the input says otherwise.
    std::uint32_t foregroundWindow = desktop::kGameWindow;
    std::uint32_t windowProcess = desktop::kGameProcess;
    std::uint32_t currentProcess = desktop::kGameProcess;
};

// What the frame did, as the model saw it.
struct FrameOutcome {
    bool toggled = false;          // the toggle key was accepted in this frame
    bool ignoredPress = false;     // the key was down, but the game was not in front
    const char* text = nullptr;    // the message drawn in this frame, if any
    int colorCalls = 0;            // natives the color step made: 0, 2, 3, 6 or 7
    bool onFoot = false;           // the interval was spent, but the player was in no vehicle
    std::int32_t interval = -1;    // the interval for this frame's speed, when cycling
    bool repainted = false;        // the primary color was set
    std::int64_t primary[3] = {};  // its red, green and blue
};

// The model as at load, for a plug-in that has just been loaded.
void startModel();

// Bracket one frame that the binding runs in between; endFrame checks it against the model.
void beginFrame(const FrameInput& input);
FrameOutcome endFrame();

// A finding: prints the frame and its tick, what the rules expect and what the module's calls
// show (by default the call the walk expected and the one made, by name), the frame's calls and
// how to replay it, then exits with status 1.
[[noreturn]] void fail(const char* what, const std::string& expected, const std::string& actual);
// A finding about the run around the frames (the module's load, a crash), with no rule to hold
// the calls against beyond the frame's own.
[[noreturn]] void fail(const char* what);
// The command that plays the same frames again, for a finding to name; set once at the start.
void setReplay(const std::string& command);
bool modelCycling();
std::uint64_t framesChecked();

// The frame model's host, hostile: it answers each call of a frame from the current FrameInput
// and records it for the model.
class CheckingHost : public Host {
public:
    // How the frames reach it: run one at a time without the script's loop (the plug-in linked
    // in), where registering or waiting is a fault; or as turns of the module's own loop, which
    // registers once at load (the module host counts it) and ends every frame in scriptWait(0).
    enum class Frames { Run, Looped };
    explicit CheckingHost(Frames frames) : frames_(frames) {}

    void scriptRegister(HINSTANCE__* module, void (*entry)()) override;
    void scriptWait(unsigned long milliseconds) override;
    void nativeInit(unsigned long long hash) override;
    void nativePush64(unsigned long long slot) override;
    unsigned long long* nativeCall() override;
    Dword getTickCount() override;
    short getAsyncKeyState(int key) override;
    HWND__* getForegroundWindow() override;
    Dword getWindowThreadProcessId(HWND__* window, Dword* processId) override;
    Dword getCurrentProcessId() override;

private:
    Frames frames_;
};

}  // namespace check
