// The checking host: answers each call from the frame's input, garbage in every upper half it may
// leave undefined, records the frame's calls for the model, and prints a finding in one block.
#include "frame_check.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "native_hashes.h"
#include "plugin_rules.h"
#include "seeded_random.h"
#include "text.h"

namespace check {

namespace {

// The queries the plug-in may use the answer of, and the input's field that answers each.
struct Query {
    NativeHash hash;
    std::uint32_t FrameInput::*low;
};
constexpr Query kQueries[] = {
    {hash::PLAYER_PED_ID, &FrameInput::ped},
    {hash::GET_ENTITY_SPEED, &FrameInput::speedBits},
    {hash::IS_PED_IN_ANY_VEHICLE, &FrameInput::inVehicle},
    {hash::GET_VEHICLE_PED_IS_USING, &FrameInput::vehicle},
    {hash::GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM, &FrameInput::primaryCustom},
};

}  // namespace

void CheckingHost::startModel() {
    model_ = FrameModel{};
    runFrames_ = 0;
    calls_.clear();
}

void CheckingHost::beginFrame(const FrameInput& input) {
    input_ = input;
    calls_.clear();
    tickReads_ = 0;
    ++framesChecked_;
    ++runFrames_;
}

FrameOutcome CheckingHost::endFrame() {
    if (inCall()) {
        fail("the frame ended inside a native call", closingCall(), "the frame's end");
    }
    CallReader read(calls_, *this);
    return model_.walk(read);
}

void CheckingHost::fail(const char* what) {
    print(Finding{what, false, {}, {}, -1});
}

void CheckingHost::fail(const char* what, const std::string& expected, const std::string& actual) {
    print(Finding{what, true, expected, actual, -1});
}

void CheckingHost::report(const Finding& finding) {
    print(finding);
}

// Registering belongs to the module's entry, and waiting to the loop around a frame.
void CheckingHost::scriptRegister(HINSTANCE__*, void (*)()) {
    if (frames_ == Frames::Run) {
        fail("scriptRegister called from a frame",
             "no scriptRegister: the plug-in registers from its module's entry alone",
             "scriptRegister");
    }
}

void CheckingHost::scriptWait(unsigned long milliseconds) {
    const auto wait = [milliseconds] { return "scriptWait(" + std::to_string(milliseconds) + ")"; };
    if (frames_ == Frames::Run) {
        fail("scriptWait called from inside a frame",
             "no scriptWait: a frame here is one turn of the loop without its yield", wait());
    }
    outsideCall("scriptWait");
    if (milliseconds != 0) {
        fail("scriptWait with other than 0", "scriptWait(0), a yield to the next frame", wait());
    }
}

// Each call is answered from the input and kept for the model; Windows answers its own calls only
// for the window that is there.
void CheckingHost::answer(HostCall& call) {
    if (calls_.full()) {
        fail("too many host calls in one frame",
             "at most " + std::to_string(FrameCalls::kLongestFrame) +
                 " host calls, the longest frame's",
             "a call after " + std::to_string(FrameCalls::kRoom));
    }
    switch (call.kind) {
        case CallKind::Native:
            if (call.takesText() && call.textLength > rules::kLongestText) {
                fail("a text longer than any message",
                     "a text of at most " + std::to_string(rules::kLongestText) +
                         " bytes, the longer message's",
                     text::quoted(std::string_view(call.text, rules::kLongestText + 1)) +
                         ", and more");
            }
            call.result = answerNative(call, calls_.count() + 1);
            break;
        case CallKind::Tick:
            call.result = nextTick();
            break;
        case CallKind::Key:
            call.result = static_cast<std::uint16_t>(call.key == rules::kToggleKey ? input_.keyState
                                                                                   : short{0});
            break;
        case CallKind::Foreground:
            call.result = input_.foregroundWindow;
            break;
        case CallKind::WindowProcess:
            if (call.window != 0 && call.window == input_.foregroundWindow) {
                call.process = input_.windowProcess;
                call.result = desktop::kGameThread;  // a thread id: never 0 for a window there is
            }
            break;
        case CallKind::CurrentProcess:
            call.result = input_.currentProcess;
            break;
    }
    calls_.add(call);
}

void CheckingHost::broken(const std::string& what, const std::string& expected,
                          const std::string& actual) {
    fail(what.c_str(), expected, actual);
}

// The low half the input gives for a query, garbage above it; garbage whole for natives whose
// answer the plug-in must not use. `index` counts the frame's calls from 1, so that each call's
// garbage differs.
NativeSlot CheckingHost::answerNative(const HostCall& call, int index) const {
    const std::uint64_t garbage =
        mixBits(input_.upperSeed ^ (static_cast<std::uint64_t>(index) << 40));
    for (const Query& query : kQueries) {
        if (query.hash == call.hash) {
            return (garbage & 0xFFFFFFFF00000000ull) | input_.*query.low;
        }
    }
    return garbage;
}

// The frame's tick, moved by its drifts: each read after the first by one more.
Tick CheckingHost::nextTick() {
    Tick tick = input_.tick;
    for (int i = 0; i < tickReads_ && i < kTickDrifts; ++i) {
        tick += static_cast<Tick>(static_cast<std::int32_t>(input_.drift[i]));
    }
    ++tickReads_;
    return tick;
}

// The finding in one block on stderr, then exit status 1.
void CheckingHost::print(const Finding& finding) const {
    if (runFrames_ == 0) {
        std::fprintf(stderr, "finding before the first frame: %s\n", finding.what);
    } else {
        std::fprintf(stderr,
                     "finding in frame %llu (from 1, since the plug-in's load), tick %u: %s\n",
                     static_cast<unsigned long long>(runFrames_), input_.tick, finding.what);
    }
    if (finding.compared) {
        std::fprintf(stderr, "  expected: %s\n", finding.expected.c_str());
        std::fprintf(stderr, "  actual:   %s\n", finding.actual.c_str());
    }
    if (runFrames_ != 0) {
        printFrame(finding.at);
    }
    std::fprintf(stderr, "frames checked: %llu\n", static_cast<unsigned long long>(framesChecked_));
    std::fprintf(stderr, "replay: %s\n",
                 replay_.empty() ? "run the same command again; it stops at the same frame"
                                 : replay_.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(1);
}

// The frame's input and its calls, the one where it broke (if known) marked.
void CheckingHost::printFrame(int brokeAt) const {
    std::fprintf(stderr,
                 "input: tick %u, key 0x%04X, ped 0x%X, speed bits 0x%08X, in vehicle 0x%X,"
                 " vehicle 0x%X, primary custom 0x%X; window in front 0x%X of process 0x%X,"
                 " game's process 0x%X\n",
                 input_.tick, static_cast<unsigned>(static_cast<std::uint16_t>(input_.keyState)),
                 input_.ped, input_.speedBits, input_.inVehicle, input_.vehicle,
                 input_.primaryCustom, input_.foregroundWindow, input_.windowProcess,
                 input_.currentProcess);
    std::fprintf(stderr, "calls in this frame%s:\n", brokeAt >= 0 ? " (> where it broke)" : "");
    for (int i = 0; i < calls_.count(); ++i) {
        std::fprintf(stderr, "%s%s\n", i == brokeAt ? "  > " : "    ", callLine(calls_[i]).c_str());
    }
}

}  // namespace check
