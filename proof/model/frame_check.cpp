// The hostile host's side of the host functions, the trace of one frame, and the model that
// checks it. The model writes out the plug-in's texts, its color recurrence and its 2500 ms and
// 600 ms rules (plugin_rules.h) apart from the plug-in, on purpose: a model that shared its code
// would agree with any fault in it.
#include "frame_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "call_text.h"
#include "float_bits.h"
#include "host/native_call.h"
#include "interval_oracle.h"
#include "keys.h"
#include "native_hashes.h"
#include "plugin_rules.h"
#include "seeded_random.h"

namespace {

using check::fail;
using namespace hash;

NativeSlot floatSlot(float value) {
    return floatBits(value);
}
NativeSlot intSlot(int value) {
    return static_cast<std::uint32_t>(value);
}

// ---- The trace of one frame, recorded by the host functions --------------------------------

enum class Kind { Tick, Key, Native, Foreground, WindowProcess, CurrentProcess };

constexpr int kMaxArgs = 6;
constexpr int kMaxEvents = 48;  // a legal frame makes at most 1 + 10 + 9 + 7 events
constexpr int kMaxText = rules::kLongestText + 1;  // with its NUL

struct Event {
    Kind kind = Kind::Tick;
    std::uint32_t value = 0;     // the tick answered, the key asked for, the window or process id
    std::uintptr_t window = 0;   // the window asked about
    bool processWanted = false;  // a place for the window's process id was given
    NativeHash hash = 0;
    NativeSlot args[kMaxArgs] = {};
    int argCount = 0;
    NativeSlot result = 0;
    char text[kMaxText] = {};  // the string behind the first argument of a text native
};

struct Trace {
    Event events[kMaxEvents];
    int count = 0;
    bool inCall = false;
    int tickReads = 0;
    NativeSlot resultSlot = 0;
};

Trace gTrace;
check::FrameInput gInput;
std::uint64_t gFrames = 0;     // every frame this process checked
std::uint64_t gRunFrames = 0;  // those since the model last started

// What the model expected where the frame went wrong, kept as data so that a frame that goes
// right allocates nothing; set before each check of the walk and cleared once it holds.
struct Expectation {
    bool set = false;
    Kind kind = Kind::Tick;
    NativeHash hash = 0;
    NativeSlot args[kMaxArgs] = {};
    int argCount = 0;
    const char* text = nullptr;
    bool end = false;  // no more calls
    int at = 0;        // the call of the frame it is about
};
Expectation gExpected;
std::string gReplay;

std::string hostCallText(Kind kind) {
    switch (kind) {
        case Kind::Tick:
            return "GetTickCount()";
        case Kind::Key:
            return "GetAsyncKeyState(" + natives::hexText(rules::kToggleKey) +
                   "), the toggle key " + keys::nameOf(rules::kToggleKey);
        case Kind::Foreground:
            return "GetForegroundWindow()";
        case Kind::WindowProcess:
            return "GetWindowThreadProcessId(the window in front, &process)";
        case Kind::CurrentProcess:
            return "GetCurrentProcessId()";
        case Kind::Native:
            break;
    }
    return "a native";
}

std::string eventText(const Event& event) {
    switch (event.kind) {
        case Kind::Tick:
            return "GetTickCount() = " + std::to_string(event.value);
        case Kind::Key:
            return "GetAsyncKeyState(" + natives::hexText(event.value) +
                   ") = " + natives::hexText(event.result) + ", the state of " +
                   keys::nameOf(static_cast<int>(event.value));
        case Kind::Foreground:
            return "GetForegroundWindow() = " + natives::hexText(event.value);
        case Kind::WindowProcess:
            return "GetWindowThreadProcessId(" + natives::hexText(event.window) +
                   (event.processWanted ? ", &process)" : ", NULL)") + " = process " +
                   natives::hexText(event.value);
        case Kind::CurrentProcess:
            return "GetCurrentProcessId() = " + natives::hexText(event.value);
        case Kind::Native:
            break;
    }
    const bool text = takesText(event.hash) && event.argCount > 0;
    return natives::callText(event.hash, event.args, static_cast<std::size_t>(event.argCount),
                             text ? event.text : nullptr) +
           natives::answerText(event.hash, event.result);
}

std::string expectedText() {
    if (gExpected.end) {
        return "no more calls in this frame";
    }
    if (gExpected.kind != Kind::Native) {
        return hostCallText(gExpected.kind);
    }
    return natives::callText(gExpected.hash, gExpected.args,
                             static_cast<std::size_t>(gExpected.argCount), gExpected.text);
}

}  // namespace

void check::setReplay(const std::string& command) {
    gReplay = command;
}

namespace {

// The finding in one block on stderr, then exit status 1: a test runner shows a failure and its
// reason, where an abort would show only that the process died. What the rules expected and what
// came are the walk's, unless the finding says them itself.
[[noreturn]] void report(const char* what, const std::string* expected, const std::string* actual) {
    const unsigned long long frame = gRunFrames;
    if (frame == 0) {
        std::fprintf(stderr, "finding before the first frame: %s\n", what);
    } else {
        std::fprintf(stderr,
                     "finding in frame %llu (from 1, since the plug-in's load), tick %u: %s\n",
                     frame, gInput.tick, what);
    }
    if (expected != nullptr) {
        std::fprintf(stderr, "  expected: %s\n", expected->c_str());
        std::fprintf(stderr, "  actual:   %s\n", actual->c_str());
    } else if (gExpected.set) {
        std::fprintf(stderr, "  expected: %s\n", expectedText().c_str());
        const bool past = gExpected.at >= gTrace.count;
        std::fprintf(stderr, "  actual:   %s\n",
                     past ? "nothing: the frame made no more calls"
                          : eventText(gTrace.events[gExpected.at]).c_str());
    }
    if (frame != 0) {
        std::fprintf(stderr,
                     "input: tick %u, key 0x%04X, ped 0x%X, speed bits 0x%08X, in vehicle 0x%X,"
                     " vehicle 0x%X, primary custom 0x%X; window in front 0x%X of process 0x%X,"
                     " game's process 0x%X\n",
                     gInput.tick,
                     static_cast<unsigned>(static_cast<std::uint16_t>(gInput.keyState)), gInput.ped,
                     gInput.speedBits, gInput.inVehicle, gInput.vehicle, gInput.primaryCustom,
                     gInput.foregroundWindow, gInput.windowProcess, gInput.currentProcess);
        std::fprintf(stderr, "calls in this frame%s:\n",
                     gExpected.set ? " (> where it broke)" : "");
        for (int i = 0; i < gTrace.count; ++i) {
            const bool here = gExpected.set && gExpected.at == i;
            std::fprintf(stderr, "%s%s\n", here ? "  > " : "    ",
                         eventText(gTrace.events[i]).c_str());
        }
    }
    std::fprintf(stderr, "frames checked: %llu\n", static_cast<unsigned long long>(gFrames));
    std::fprintf(stderr, "replay: %s\n",
                 gReplay.empty() ? "run the same command again; it stops at the same frame"
                                 : gReplay.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(1);
}

}  // namespace

void check::fail(const char* what) {
    report(what, nullptr, nullptr);
}

void check::fail(const char* what, const std::string& expected, const std::string& actual) {
    report(what, &expected, &actual);
}

namespace {

// What must come next while a native call is open: the nativeCall that ends it.
std::string closingCall() {
    const Event& open = gTrace.events[gTrace.count - 1];
    return "nativeCall() to end " + natives::callText(open.hash, open.args,
                                                      static_cast<std::size_t>(open.argCount),
                                                      nullptr);
}

// The longest frame the plug-in may make: the draw's tick, the message block, the color step and
// the toggle with its window checks.
constexpr int kLongestFrame = 1 + 10 + 9 + 7;

Event& record(Kind kind) {
    if (gTrace.count == kMaxEvents) {
        fail("too many host calls in one frame",
             "at most " + std::to_string(kLongestFrame) + " host calls, the longest frame's",
             "a call after " + std::to_string(kMaxEvents));
    }
    Event& event = gTrace.events[gTrace.count++];
    event = Event{};
    event.kind = kind;
    return event;
}

// The low half the world gives for a query; garbage for natives whose result is unused.
NativeSlot answerFor(NativeHash hash, int index) {
    const std::uint64_t garbage =
        mixBits(gInput.upperSeed ^ (static_cast<std::uint64_t>(index) << 40));
    std::uint32_t low;
    switch (hash) {
        case PLAYER_PED_ID:
            low = gInput.ped;
            break;
        case GET_ENTITY_SPEED:
            low = gInput.speedBits;
            break;
        case IS_PED_IN_ANY_VEHICLE:
            low = gInput.inVehicle;
            break;
        case GET_VEHICLE_PED_IS_USING:
            low = gInput.vehicle;
            break;
        case IS_PRIMARY_CUSTOM:
            low = gInput.primaryCustom;
            break;
        default:
            return garbage;
    }
    return (garbage & 0xFFFFFFFF00000000ull) | low;
}

// ---- The model: what the plug-in should do, from what the host has told it ------------------

struct Model {
    bool cycling = false;
    Tick lastToggle = 0;
    Tick lastColorChange = 0;
    bool showing = false;
    Tick windowStart = 0;  // the tick the message was set at
    const char* text = "";
    std::uint32_t random = rules::kRandomSeed;
};

Model gModel;

std::int64_t nextChannel() {
    return rules::nextDraw(gModel.random) % rules::kChannelModulus;
}

// Walks the frame's trace in the one order the plug-in may make its calls. Each check first says
// what it expects, so that a finding can show it beside what came.
class Walker {
public:
    const Event& next(Kind kind, const char* what) {
        if (!gExpected.set) {
            expect(kind);
        }
        if (at_ == gTrace.count || gTrace.events[at_].kind != kind) {
            fail(what);
        }
        return gTrace.events[at_++];
    }
    Tick tick(const char* what) {
        const Tick value = next(Kind::Tick, what).value;
        gExpected.set = false;
        return value;
    }
    const Event& host(Kind kind, const char* what) {
        const Event& event = next(kind, what);
        gExpected.set = false;
        return event;
    }

    // The next call must be this native with exactly these arguments; returns its result.
    NativeSlot native(NativeHash hash, std::initializer_list<NativeSlot> args, const char* what) {
        expect(Kind::Native, hash);
        for (NativeSlot arg : args) {
            gExpected.args[gExpected.argCount++] = arg;
        }
        const Event& event = next(Kind::Native, what);
        if (event.hash != hash) {
            fail(what);
        }
        if (event.argCount != static_cast<int>(args.size())) {
            fail("a native got the wrong number of arguments");
        }
        int i = 0;
        for (NativeSlot arg : args) {
            if (event.args[i++] != arg) {
                fail("a native got a wrong argument (or a slot with a non-zero upper half)");
            }
        }
        gExpected.set = false;
        return event.result;
    }
    void textNative(NativeHash hash, const char* text, const char* what) {
        expect(Kind::Native, hash);
        gExpected.args[gExpected.argCount++] = 1;  // any address: the text is what counts
        gExpected.text = text;
        const Event& event = next(Kind::Native, what);
        if (event.hash != hash || event.argCount != 1) {
            fail(what);
        }
        if (std::strcmp(event.text, text) != 0) {
            fail("the message block carries the wrong text");
        }
        gExpected.set = false;
    }
    // A repaint: this vehicle and the next three channels of the sequence (blue, green, red
    // drawn in that order), each within 0..254, with zero upper halves.
    void paint(NativeHash hash, NativeSlot vehicle, std::int64_t* rgb, const char* what) {
        const std::int64_t blue = nextChannel();
        const std::int64_t green = nextChannel();
        const std::int64_t red = nextChannel();
        expect(Kind::Native, hash);
        for (NativeSlot arg : {vehicle, static_cast<NativeSlot>(red),
                               static_cast<NativeSlot>(green), static_cast<NativeSlot>(blue)}) {
            gExpected.args[gExpected.argCount++] = arg;
        }
        const Event& event = next(Kind::Native, what);
        if (event.hash != hash || event.argCount != 4) {
            fail(what);
        }
        for (int i = 1; i < 4; ++i) {
            if (event.args[i] > 254) {
                fail("a color channel outside 0..254");
            }
        }
        if (event.args[0] != vehicle) {
            fail("a repaint of another vehicle than the one the game named");
        }
        if (event.args[1] != static_cast<NativeSlot>(red) ||
            event.args[2] != static_cast<NativeSlot>(green) ||
            event.args[3] != static_cast<NativeSlot>(blue)) {
            fail("a repaint not in the next colors of the sequence");
        }
        gExpected.set = false;
        rgb[0] = red;
        rgb[1] = green;
        rgb[2] = blue;
    }
    // The frame must make no more calls.
    void end(const char* what) {
        if (!done()) {
            expect(Kind::Native);
            gExpected.end = true;
            fail(what);
        }
    }
    int position() const { return at_; }
    // The natives among the calls walked since `start`: tick reads are not natives.
    int nativesFrom(int start) const {
        int count = 0;
        for (int i = start; i < at_; ++i) {
            count += gTrace.events[i].kind == Kind::Native;
        }
        return count;
    }
    bool done() const { return at_ == gTrace.count; }

private:
    void expect(Kind kind, NativeHash hash = 0) {
        gExpected = Expectation{};
        gExpected.set = true;
        gExpected.kind = kind;
        gExpected.hash = hash;
        gExpected.at = at_;
    }
    int at_ = 0;
};

std::uint32_t low(NativeSlot slot) {
    return static_cast<std::uint32_t>(slot);
}

// drawStatusText: the window is open while the tick lies in [start, start + 2500 ms); once a frame
// finds it outside, it stays closed until the next message.
void walkStatusText(Walker& walk, check::FrameOutcome& outcome) {
    const Tick drawTick = walk.tick("the frame does not begin with the status text's tick read");
    if (gModel.showing && static_cast<Tick>(drawTick - gModel.windowStart) >= rules::kMessageMs) {
        gModel.showing = false;
    }
    if (!gModel.showing) {
        return;
    }
    using namespace rules;
    walk.native(SET_TEXT_FONT, {intSlot(kFont)},
                "the message block is missing or out of order (font)");
    walk.native(SET_TEXT_SCALE, {floatSlot(kScale), floatSlot(kScale)}, "message block: scale");
    walk.native(
        SET_TEXT_COLOUR,
        {intSlot(kColour[0]), intSlot(kColour[1]), intSlot(kColour[2]), intSlot(kColour[3])},
        "message block: colour");
    walk.native(SET_TEXT_WRAP, {floatSlot(kWrap[0]), floatSlot(kWrap[1])}, "message block: wrap");
    walk.native(SET_TEXT_CENTRE, {intSlot(kCentre)}, "message block: centre");
    walk.native(SET_TEXT_DROPSHADOW,
                {intSlot(kDropShadow[0]), intSlot(kDropShadow[1]), intSlot(kDropShadow[2]),
                 intSlot(kDropShadow[3]), intSlot(kDropShadow[4])},
                "message block: drop shadow");
    walk.native(SET_TEXT_EDGE,
                {intSlot(kEdge[0]), intSlot(kEdge[1]), intSlot(kEdge[2]), intSlot(kEdge[3]),
                 intSlot(kEdge[4])},
                "message block: edge");
    walk.textNative(BEGIN_TEXT, "STRING", "message block: begin");
    walk.textNative(ADD_TEXT_COMPONENT, gModel.text, "message block: component");
    walk.native(END_TEXT, {floatSlot(kPosition[0]), floatSlot(kPosition[1]), 0},
                "message block: end");
    outcome.text = gModel.text;
}

// stepColorCycle: while cycling, the speed gives the interval; once it is spent (mod 2^32), the
// player's vehicle, if any, is repainted, its secondary too when its primary counts as custom.
void walkColorStep(Walker& walk, check::FrameOutcome& outcome) {
    const int stepStart = walk.position();
    if (gModel.cycling) {
        const std::uint32_t ped =
            low(walk.native(PLAYER_PED_ID, {}, "the color step does not start with the player"));
        const std::uint32_t speed =
            low(walk.native(GET_ENTITY_SPEED, {ped}, "the color step does not read the speed"));
        const float speedValue = floatFromBits(speed);
        const std::int32_t interval = check::expectedInterval(speedValue);
        outcome.interval = interval;
        const Tick now = walk.tick("the color step does not read the tick after the speed");
        if (check::intervalRunOut(now, gModel.lastColorChange, speedValue)) {
            gModel.lastColorChange = walk.tick("a spent interval is not noted");
            const bool inVehicle = low(walk.native(IS_PED_IN_ANY_VEHICLE, {ped, 0},
                                                   "a spent interval does not look for a vehicle"));
            outcome.onFoot = !inVehicle;
            if (inVehicle) {
                const std::uint32_t vehicle = low(walk.native(
                    GET_VEHICLE_PED_IS_USING, {ped}, "a seated player's vehicle is not fetched"));
                walk.paint(SET_PRIMARY, vehicle, outcome.primary, "the primary color is not set");
                outcome.repainted = true;
                const bool custom = low(walk.native(IS_PRIMARY_CUSTOM, {vehicle},
                                                    "the primary color's kind is not asked"));
                if (custom) {
                    std::int64_t secondary[3];
                    walk.paint(SET_SECONDARY, vehicle, secondary, "the secondary color is not set");
                }
            }
        }
    }
    outcome.colorCalls = walk.nativesFrom(stepStart);
}

// pollToggleKey: the toggle key down, the game's window in front, and more than 600 ms (mod 2^32)
// since the last accepted press. Which window is in front is asked only with the key down, every
// time.
void walkToggleKey(Walker& walk, check::FrameOutcome& outcome) {
    const Event& key = walk.host(Kind::Key, "the toggle key is not read after the color step");
    if (key.value != static_cast<std::uint32_t>(rules::kToggleKey)) {
        fail("a key other than the toggle key was read", hostCallText(Kind::Key), eventText(key));
    }
    const bool keyDown = (static_cast<std::uint16_t>(gInput.keyState) & 0x8000u) != 0;
    bool inFront = false;
    if (keyDown) {
        walk.host(Kind::Foreground, "a pressed toggle key does not ask which window is in front");
        if (gInput.foregroundWindow != 0) {
            const Event& owner =
                walk.host(Kind::WindowProcess, "the window in front is not asked for its process");
            // Made only for a finding: a frame that passes allocates nothing.
            const auto wanted = [] {
                return "GetWindowThreadProcessId(" + natives::hexText(gInput.foregroundWindow) +
                       ", &process)";
            };
            if (owner.window != gInput.foregroundWindow) {
                fail("the process asked for is not that of the window in front", wanted(),
                     eventText(owner));
            }
            if (!owner.processWanted) {
                fail("GetWindowThreadProcessId got no place for the process id", wanted(),
                     eventText(owner));
            }
            walk.host(Kind::CurrentProcess, "the window's process is not compared with the game's");
            inFront = gInput.windowProcess == gInput.currentProcess;
        }
        if (!inFront) {
            outcome.ignoredPress = true;
            walk.end("a press with the game not in front went on to the debounce or a toggle");
        }
    }
    if (!inFront) {
        return;
    }
    const Tick now = walk.tick("a pressed toggle key does not read the tick");
    if (!check::pressToggles(now, gModel.lastToggle)) {
        walk.end("a second toggle within the debounce of the last one");
        return;
    }
    gModel.lastToggle = walk.tick("an accepted toggle does not note its tick");
    gModel.cycling = !gModel.cycling;
    gModel.text = gModel.cycling ? rules::kTextOn : rules::kTextOff;
    gModel.windowStart = walk.tick("an accepted toggle does not set the message");
    gModel.showing = true;
    outcome.toggled = true;
}

// A frame makes its three steps' calls in this order and nothing else.
check::FrameOutcome checkFrame() {
    check::FrameOutcome outcome;
    Walker walk;
    walkStatusText(walk, outcome);
    walkColorStep(walk, outcome);
    walkToggleKey(walk, outcome);
    walk.end("the frame made calls beyond the allowed sequence");
    return outcome;
}

}  // namespace

namespace check {

void startModel() {
    gModel = Model{};
    gRunFrames = 0;
    gTrace = Trace{};
}

void beginFrame(const FrameInput& input) {
    gInput = input;
    gTrace.count = 0;
    gTrace.inCall = false;
    gTrace.tickReads = 0;
    ++gFrames;
    ++gRunFrames;
}

FrameOutcome endFrame() {
    if (gTrace.inCall) {
        fail("the frame ended inside a native call", closingCall(), "the frame's end");
    }
    return checkFrame();
}

bool modelCycling() {
    return gModel.cycling;
}

std::uint64_t framesChecked() {
    return gFrames;
}

// ---- The host functions' side, answering from the current FrameInput -----------------------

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
    if (milliseconds != 0) {
        fail("scriptWait with other than 0", "scriptWait(0), a yield to the next frame", wait());
    }
}

void CheckingHost::nativeInit(unsigned long long hash) {
    if (gTrace.inCall) {
        fail("nativeInit before the previous call was made", closingCall(),
             "nativeInit(" + natives::hexText(hash) + ")");
    }
    Event& event = record(Kind::Native);
    event.hash = hash;
    gTrace.inCall = true;
}

void CheckingHost::nativePush64(unsigned long long slot) {
    const auto push = [slot] { return "nativePush64(" + natives::hexText(slot) + ")"; };
    if (!gTrace.inCall) {
        fail("nativePush64 outside a call", "nativeInit(HASH) before an argument", push());
    }
    Event& event = gTrace.events[gTrace.count - 1];
    if (event.argCount == kMaxArgs) {
        fail("too many arguments for any native",
             "at most 5 arguments, the most a native of the plug-in takes",
             push() + " as argument " + std::to_string(kMaxArgs + 1));
    }
    event.args[event.argCount++] = slot;
}

unsigned long long* CheckingHost::nativeCall() {
    if (!gTrace.inCall) {
        fail("nativeCall without nativeInit", "nativeInit(HASH) before nativeCall()",
             "nativeCall()");
    }
    gTrace.inCall = false;
    Event& event = gTrace.events[gTrace.count - 1];
    if (takesText(event.hash) && event.argCount > 0) {
        // Copied now: the text need only stay valid for the call.
        const char* text =
            reinterpret_cast<const char*>(static_cast<std::uintptr_t>(event.args[0]));
        if (text == nullptr) {
            fail("a text native got a null string", "the address of a text",
                 natives::callText(event.hash, event.args, static_cast<std::size_t>(event.argCount),
                                   nullptr));
        }
        const std::size_t length = strnlen(text, kMaxText);
        if (length == kMaxText) {
            fail("a text longer than any message",
                 "a text of at most " + std::to_string(rules::kLongestText) +
                     " bytes, the longer message's",
                 natives::quoted(std::string_view(text, kMaxText)) + ", and more");
        }
        std::memcpy(event.text, text, length + 1);
    }
    event.result = answerFor(event.hash, gTrace.count);
    gTrace.resultSlot = event.result;
    return &gTrace.resultSlot;
}

Dword CheckingHost::getTickCount() {
    if (gTrace.inCall) {
        fail("GetTickCount inside a native call", closingCall(), "GetTickCount");
    }
    Tick tick = gInput.tick;
    for (int i = 0; i < gTrace.tickReads && i < kTickDrifts; ++i) {
        tick += static_cast<Tick>(static_cast<std::int32_t>(gInput.drift[i]));
    }
    ++gTrace.tickReads;
    record(Kind::Tick).value = tick;
    return tick;
}

short CheckingHost::getAsyncKeyState(int key) {
    if (gTrace.inCall) {
        fail("GetAsyncKeyState inside a native call", closingCall(), "GetAsyncKeyState");
    }
    Event& event = record(Kind::Key);
    event.value = static_cast<std::uint32_t>(key);
    const short state = key == rules::kToggleKey ? gInput.keyState : 0;
    event.result = static_cast<std::uint16_t>(state);
    return state;
}

HWND__* CheckingHost::getForegroundWindow() {
    if (gTrace.inCall) {
        fail("GetForegroundWindow inside a native call", closingCall(), "GetForegroundWindow");
    }
    record(Kind::Foreground).value = gInput.foregroundWindow;
    return reinterpret_cast<HWND__*>(static_cast<std::uintptr_t>(gInput.foregroundWindow));
}

// Windows fills in the process only for a window there is: here the one in front.
Dword CheckingHost::getWindowThreadProcessId(HWND__* window, Dword* processId) {
    if (gTrace.inCall) {
        fail("GetWindowThreadProcessId inside a native call", closingCall(),
             "GetWindowThreadProcessId");
    }
    Event& event = record(Kind::WindowProcess);
    event.window = reinterpret_cast<std::uintptr_t>(window);
    event.processWanted = processId != nullptr;
    if (window == nullptr || event.window != gInput.foregroundWindow) {
        return 0;
    }
    event.value = gInput.windowProcess;
    if (processId != nullptr) {
        *processId = gInput.windowProcess;
    }
    return desktop::kGameThread;  // a thread id: never 0 for a window there is
}

Dword CheckingHost::getCurrentProcessId() {
    if (gTrace.inCall) {
        fail("GetCurrentProcessId inside a native call", closingCall(), "GetCurrentProcessId");
    }
    record(Kind::CurrentProcess).value = gInput.currentProcess;
    return gInput.currentProcess;
}

}  // namespace check
