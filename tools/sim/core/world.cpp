// The simulated game's natives, their call log and the per-frame record.
#include "core/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "call_text.h"
#include "float_bits.h"
#include "native_hashes.h"
#include "text.h"

namespace sim {

using natives::NativeInfo;

namespace {

int slotInt(NativeSlot slot) {
    return static_cast<int>(static_cast<std::uint32_t>(slot));
}

}  // namespace

void World::scriptRegister(HINSTANCE__*, void (*entry)()) {
    ++registrations_;
    log_ += std::string(kLogFirstLine) + "\n";
    if (script_ != nullptr) {
        script_->start(entry);
    }
}

void World::scriptWait(unsigned long milliseconds) {
    outsideCall("scriptWait");
    log_ += "  scriptWait(" + std::to_string(milliseconds) + ")\n";
    if (script_ != nullptr) {
        script_->park();
    }
}

void World::answer(HostCall& call) {
    switch (call.kind) {
        case CallKind::Native:
            answerNative(call);
            break;
        case CallKind::Tick:
            log_ += "  GetTickCount() = " + std::to_string(tick) + "\n";
            call.result = tick;
            break;
        case CallKind::Key:
            call.result = static_cast<std::uint16_t>(keyState(call.key));
            break;
        case CallKind::Foreground:
            call.result = foregroundWindow();
            break;
        case CallKind::WindowProcess:
            answerWindowProcess(call);
            break;
        case CallKind::CurrentProcess:
            log_ += "  GetCurrentProcessId() = " + std::to_string(desktop::kGameProcess) + "\n";
            call.result = desktop::kGameProcess;
            break;
    }
}

void World::broken(const std::string& what, const std::string&, const std::string&) {
    failContract(what);
}

void World::answerNative(HostCall& call) {
    // The game leaves the upper half of a 32-bit answer undefined.
    if (garbageSequence) {
        garbage = static_cast<std::uint32_t>(garbageSequence->next() >> 32);
    }
    call.result = static_cast<NativeSlot>(garbage) << 32;
    dispatch(call);
}

void World::press(int key) {
    if (!contains(keysDown_, key)) {
        keysDown_.push_back(key);
    }
}

void World::release(int key) {
    keysDown_.erase(std::remove(keysDown_.begin(), keysDown_.end(), key), keysDown_.end());
    keysReadSincePress_.erase(
        std::remove(keysReadSincePress_.begin(), keysReadSincePress_.end(), key),
        keysReadSincePress_.end());
}

short World::keyState(int key) {
    short state = 0;
    current_.keysPolled.push_back(key);
    if (contains(keysDown_, key)) {
        // Bit 0 says "pressed since the last read"; set once per press, as Windows does.
        const bool first = !contains(keysReadSincePress_, key);
        if (first) {
            keysReadSincePress_.push_back(key);
        }
        state = static_cast<short>(0x8000 | (first ? 1 : 0));
    }
    log_ += "  GetAsyncKeyState(" + text::hex(static_cast<unsigned>(key)) +
            ") = " + text::hex(static_cast<std::uint16_t>(state)) + "\n";
    return state;
}

std::uintptr_t World::foregroundWindow() {
    const std::uintptr_t window = focus == Focus::Game    ? desktop::kGameWindow
                                  : focus == Focus::Other ? desktop::kOtherWindow
                                                          : 0;
    current_.toldGameInFront = window == desktop::kGameWindow;
    log_ += "  GetForegroundWindow() = " + (window == 0 ? std::string("NULL") : text::hex(window)) +
            "\n";
    return window;
}

void World::answerWindowProcess(HostCall& call) {
    std::string line = "  GetWindowThreadProcessId(" + text::hex(call.window) +
                       (call.processWanted ? ", &pid)" : ", NULL)");
    std::uint32_t thread = 0, process = 0;
    if (call.window == desktop::kGameWindow) {
        thread = desktop::kGameThread;
        process = desktop::kGameProcess;
    } else if (call.window == desktop::kOtherWindow) {
        thread = desktop::kOtherThread;
        process = desktop::kOtherProcess;
    }
    line += " = " + std::to_string(thread);
    if (thread != 0 && call.processWanted) {
        line += ", pid " + std::to_string(process);
    }
    log_ += line + "\n";
    call.result = thread;
    call.process = process;
}

bool TextStyle::operator==(const TextStyle& o) const {
    return font == o.font && scale == o.scale && size == o.size && red == o.red &&
           green == o.green && blue == o.blue && alpha == o.alpha && wrapStart == o.wrapStart &&
           wrapEnd == o.wrapEnd && centre == o.centre && shadowDistance == o.shadowDistance &&
           shadowRed == o.shadowRed && shadowGreen == o.shadowGreen && shadowBlue == o.shadowBlue &&
           shadowAlpha == o.shadowAlpha &&
           std::equal(std::begin(edge), std::end(edge), std::begin(o.edge));
}

void World::beginFrame() {
    textStyle_ = TextStyle{};
    current_ = FrameRecord{};
    current_.index = frames_.size();
    current_.timeMs = timeMs;
    current_.tick = tick;
    current_.speed = speed;
    current_.inVehicle = inVehicle;
    current_.keysDown = keysDown_;
    current_.focus = focus;
    log_ += "frame " + std::to_string(current_.index) + " tick " + std::to_string(tick) + "\n";
}

void World::endFrame() {
    frames_.push_back(current_);
}

void World::note(const std::string& line) {
    log_ += "# " + line + "\n";
}

void World::failContract(const std::string& what) {
    if (fault_.empty()) {
        fault_ = "frame " + std::to_string(frames_.size()) + ": " + what;
    }
    log_ += "  FAULT: " + what + "\n";
}

void World::dispatch(HostCall& call) {
    const auto count = static_cast<std::size_t>(call.argCount);
    const NativeInfo* info = natives::find(call.hash);
    if (info == nullptr) {
        failContract("unknown native " + text::hex(call.hash));
        log_ += "  " + natives::callText(call.hash, call.args, count, nullptr) + "\n";
        call.result = 0;
        return;
    }
    std::string line = "  " + natives::callText(info->hash, call.args, count,
                                                call.takesText() ? call.text : nullptr);
    // A call that breaks the contract is logged after its faults, and not carried out.
    if (argumentsHold(*info, call)) {
        const std::uint32_t answer = carryOut(*info, call);
        call.result |= answer;
        line += natives::answerText(info->hash, answer);
    }
    log_ += line + "\n";
}

// A null text never comes here: the protocol refuses it.
bool World::argumentsHold(const NativeInfo& info, const HostCall& call) {
    const std::size_t wanted = std::strlen(info.args);
    if (call.argCount != static_cast<int>(wanted)) {
        failContract(std::string(info.name) + " takes " + std::to_string(wanted) +
                     " arguments, got " + std::to_string(call.argCount));
        return false;
    }
    for (std::size_t i = 0; i < wanted; ++i) {
        if (info.args[i] != 's' && (call.args[i] >> 32) != 0) {
            failContract(std::string(info.name) + " argument " + std::to_string(i + 1) +
                         " has a non-zero upper half");
        }
    }
    return true;
}

std::uint32_t World::carryOut(const NativeInfo& info, const HostCall& call) {
    const NativeSlot* a = call.args;
    const int entity = call.argCount == 0 ? 0 : slotInt(a[0]);
    std::uint32_t answer = 0;
    // What each native does here, by its row of the call formatter's one table of natives, which
    // holds its name and argument kinds: dispatch carries out no hash that table lacks.
    switch (info.hash) {
        case hash::SET_TEXT_FONT:
            textStyle_.font = slotInt(a[0]);
            break;
        case hash::SET_TEXT_SCALE:
            textStyle_.scale = slotFloat(a[0]);
            textStyle_.size = slotFloat(a[1]);
            break;
        case hash::SET_TEXT_COLOUR:
            textStyle_.red = slotInt(a[0]);
            textStyle_.green = slotInt(a[1]);
            textStyle_.blue = slotInt(a[2]);
            textStyle_.alpha = slotInt(a[3]);
            break;
        case hash::SET_TEXT_WRAP:
            textStyle_.wrapStart = slotFloat(a[0]);
            textStyle_.wrapEnd = slotFloat(a[1]);
            break;
        case hash::SET_TEXT_CENTRE:
            textStyle_.centre = slotInt(a[0]) != 0;
            break;
        case hash::SET_TEXT_DROPSHADOW:
            textStyle_.shadowDistance = slotInt(a[0]);
            textStyle_.shadowRed = slotInt(a[1]);
            textStyle_.shadowGreen = slotInt(a[2]);
            textStyle_.shadowBlue = slotInt(a[3]);
            textStyle_.shadowAlpha = slotInt(a[4]);
            break;
        case hash::SET_TEXT_EDGE:
            for (int i = 0; i < 5; ++i) {
                textStyle_.edge[i] = slotInt(a[i]);
            }
            break;
        case hash::PLAYER_PED_ID:
            answer = static_cast<std::uint32_t>(ped);
            break;
        case hash::GET_ENTITY_SPEED: {
            const float value = entity == ped || (inVehicle && entity == vehicle) ? speed : 0.0f;
            answer = floatBits(value);
            break;
        }
        case hash::IS_PED_IN_ANY_VEHICLE:
            answer = entity == ped && inVehicle;
            break;
        case hash::GET_VEHICLE_PED_IS_USING:
            answer = entity == ped && inVehicle ? static_cast<std::uint32_t>(vehicle) : 0;
            break;
        case hash::GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM: {
            const bool custom =
                customRule == CustomRule::Game ? primaryIsCustom : customRule == CustomRule::True;
            answer = entity == vehicle && custom;
            break;
        }
        case hash::SET_VEHICLE_CUSTOM_PRIMARY_COLOUR:
        case hash::SET_VEHICLE_CUSTOM_SECONDARY_COLOUR:
            paint(info, entity, Rgb{slotInt(a[1]), slotInt(a[2]), slotInt(a[3])});
            break;
        case hash::BEGIN_TEXT_COMMAND_DISPLAY_TEXT:
            textEntry_ = call.text;
            textComponent_.clear();
            break;
        case hash::ADD_TEXT_COMPONENT_SUBSTRING_PLAYER_NAME:
            textComponent_ = call.text;
            break;
        case hash::END_TEXT_COMMAND_DISPLAY_TEXT:
            // "STRING" shows its component as it is; any other entry would be looked up as a label.
            current_.text = textEntry_ == "STRING" ? textComponent_ : "<label " + textEntry_ + ">";
            current_.drawn.push_back(
                {*current_.text, textStyle_, slotFloat(a[0]), slotFloat(a[1])});
            textEntry_.clear();
            // The game's settings hold for one draw.
            textStyle_ = TextStyle{};
            break;
    }
    return answer;
}

void World::paint(const NativeInfo& info, int entity, const Rgb& color) {
    for (int channel : {color.red, color.green, color.blue}) {
        if (channel < 0 || channel > 255) {
            failContract(std::string(info.name) + " channel " + std::to_string(channel) +
                         " is not 0 to 255");
        }
    }
    if (entity == vehicle && info.hash == hash::SET_VEHICLE_CUSTOM_PRIMARY_COLOUR) {
        primary = color;
        primaryIsCustom = true;
        current_.primary = color;
        ++repaints_;
    } else if (entity == vehicle) {
        secondary = color;
        current_.secondary = color;
    }
}

}  // namespace sim
