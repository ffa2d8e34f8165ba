// A hostile host that answers whatever it is given, and checks every frame with the frame model
// (frame_model.h), which reads the calls (frame_calls.h) apart from the plug-in.
#pragma once

#include <cstdint>
#include <string>

#include "desktop.h"
#include "frame_calls.h"
#include "frame_model.h"
#include "host/system.h"
#include "native_protocol.h"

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

// The frame model's host, hostile: it answers each call of a frame from the current FrameInput,
// records the frame's calls, and at the frame's end walks them with the model. A finding prints
// the frame and stops the program.
class CheckingHost : public ProtocolHost, private Findings {
public:
    // How the frames reach it: run one at a time without the script's loop (the plug-in linked
    // in), where registering or waiting is a fault; or as turns of the module's own loop, which
    // registers once at load (the module host counts it) and ends every frame in scriptWait(0).
    enum class Frames { Run, Looped };
    explicit CheckingHost(Frames frames) : frames_(frames) {}

    // The model as at load, for a plug-in that has just been loaded.
    void startModel();
    // Bracket one frame that the binding runs in between; endFrame checks it against the model.
    void beginFrame(const FrameInput& input);
    FrameOutcome endFrame();
    bool modelCycling() const { return model_.cycling(); }
    std::uint64_t framesChecked() const { return framesChecked_; }

    // A finding: prints the frame and its tick, what the rules expect and what came, the frame's
    // calls and how to replay it, then exits with status 1 (a test runner shows a failure and its
    // reason, where an abort would show only that the process died).
    [[noreturn]] void fail(const char* what, const std::string& expected,
                           const std::string& actual);
    // A finding about the run around the frames (the module's load, a crash), with no rule to hold
    // the calls against beyond the frame's own.
    [[noreturn]] void fail(const char* what);
    // The command that plays the same frames again, for a finding to name; set once at the start.
    void setReplay(const std::string& command) { replay_ = command; }

    void scriptRegister(HINSTANCE__* module, void (*entry)()) override;
    void scriptWait(unsigned long milliseconds) override;

private:
    void answer(HostCall& call) override;
    void broken(const std::string& what, const std::string& expected,
                const std::string& actual) override;
    [[noreturn]] void report(const Finding& finding) override;
    [[noreturn]] void print(const Finding& finding) const;
    void printFrame(int brokeAt) const;
    NativeSlot answerNative(const HostCall& call, int index) const;
    Tick nextTick();

    Frames frames_;
    FrameInput input_;
    FrameCalls calls_;
    FrameModel model_;
    int tickReads_ = 0;
    std::uint64_t framesChecked_ = 0;  // every frame this host checked
    std::uint64_t runFrames_ = 0;      // those since the model last started
    std::string replay_;
};

}  // namespace check
