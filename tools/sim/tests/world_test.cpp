// The simulated game as a test instrument: it answers as the game does and catches contract faults.
#include "core/world.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/player.h"
#include "core/scenario.h"
#include "core/scenario_reader.h"
#include "float_bits.h"
#include "native_hashes.h"

namespace {

using namespace hash;
using sim::World;

// One native call with these raw slots; returns the whole first result slot.
NativeSlot slotOf(World& world, NativeHash hash, std::initializer_list<NativeSlot> args) {
    // The world wants these steps in this order, with no second call begun in between;
    // ContractFaultsAreCaught shows the fault each slip leaves. The number of pushes is the
    // argument count the world checks, so a test passes too few by shortening the list.
    world.nativeInit(hash);
    for (NativeSlot slot : args) {
        world.nativePush64(slot);
    }
    return *world.nativeCall();
}

// The same; returns the low half of the answer.
std::uint32_t call(World& world, NativeHash hash, std::initializer_list<NativeSlot> args) {
    // The cast drops the upper half, which the world fills with garbage unless a scenario says
    // otherwise. A test that looks at the whole slot has to use slotOf.
    return static_cast<std::uint32_t>(slotOf(world, hash, args));
}

TEST(SimWorld, PrimaryCountsAsCustomOnlyOnceSet) {
    World world;
    world.beginFrame();
    EXPECT_EQ(call(world, GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM, {World::kVehicle}), 0u);
    call(world, SET_VEHICLE_CUSTOM_PRIMARY_COLOUR, {World::kVehicle, 1, 2, 3});
    EXPECT_EQ(call(world, GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM, {World::kVehicle}), 1u);
    // Asking about a handle that isn't the car is answered with 0 and is no fault, as the last
    // line of the test confirms.
    EXPECT_EQ(call(world, GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM, {World::kPed}), 0u)
        << "only the car has colors";
    EXPECT_EQ(world.primary, (Rgb{1, 2, 3}));
    EXPECT_TRUE(world.fault().empty()) << world.fault();
}

TEST(SimWorld, AnswersCarryAnUpperHalfThatIsNotZero) {
    World world;
    world.speed = 2.5f;
    world.beginFrame();
    EXPECT_EQ(call(world, PLAYER_PED_ID, {}), static_cast<std::uint32_t>(World::kPed));
    world.nativeInit(GET_ENTITY_SPEED);
    world.nativePush64(World::kPed);
    // The same slot is checked twice: its upper half must not be zero, yet it must still read as
    // 2.5f, so the float has to come from the low half alone.
    const NativeSlot slot = *world.nativeCall();
    EXPECT_NE(slot >> 32, 0u);
    EXPECT_EQ(slotFloat(slot), 2.5f);
}

struct IdleScript : sim::ScriptThread {
    bool resume() override { return true; }
};

// Plays the scenario's lines on the world; no frame runs unless they say so.
void playOn(World& world, const char* text) {
    // The script and the player last for this call only, while the world keeps what the scenario
    // set. A later playOn on the same world therefore adds to the earlier ones: handles given once
    // still hold.
    IdleScript script;
    sim::Player player(world, script);
    player.play(sim::parseScenario("test.scn", text));
}

TEST(SimWorld, AScenarioGivesTheHandlesTheCustomAnswerAndTheUpperHalves) {
    World world;
    playOn(world,
           "handle ped 0x80000101\nhandle vehicle 0xFFFFFFFF\nenter vehicle\n"
           "custom true\ngarbage 0x0\n");
    world.beginFrame();
    // This handle has its top bit set, so a sign-extended answer would be 0xFFFFFFFF80000101.
    // Comparing all 64 bits catches that, which call() would hide.
    EXPECT_EQ(slotOf(world, PLAYER_PED_ID, {}), 0x80000101u) << "a zero upper half, as asked";
    EXPECT_EQ(slotOf(world, GET_VEHICLE_PED_IS_USING, {0x80000101}), 0xFFFFFFFFu);
    EXPECT_EQ(call(world, GET_VEHICLE_PED_IS_USING, {World::kPed}), 0u) << "the old handle is gone";
    EXPECT_EQ(call(world, GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM, {0xFFFFFFFF}), 1u)
        << "true before any repaint";
    call(world, SET_VEHICLE_CUSTOM_PRIMARY_COLOUR, {0xFFFFFFFF, 1, 2, 3});
    EXPECT_EQ(world.primary, (Rgb{1, 2, 3})) << "the car is painted under its new handle";

    playOn(world, "custom false");
    EXPECT_EQ(call(world, GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM, {0xFFFFFFFF}), 0u)
        << "false after a repaint";
    // The repaint above was made while the answer was forced to true, and was recorded all the
    // same, so going back to the game's rule gives 1.
    playOn(world, "custom game");
    EXPECT_EQ(call(world, GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM, {0xFFFFFFFF}), 1u)
        << "the game's rule: set once";

    // Varying upper halves: a new one each call, the same sequence for the same seed.
    World again;
    // The first world has already answered several calls and the second none, so equal upper
    // halves below also show that this line starts the sequence afresh.
    playOn(world, "garbage vary 7");
    playOn(again, "garbage vary 7");
    again.beginFrame();
    const NativeSlot first = slotOf(world, PLAYER_PED_ID, {});
    const NativeSlot second = slotOf(world, PLAYER_PED_ID, {});
    EXPECT_NE(first >> 32, second >> 32);
    EXPECT_EQ(static_cast<std::uint32_t>(first), 0x80000101u) << "the answer stays in the low half";
    // Only the upper halves are compared, because this world was never given the other's ped
    // handle.
    EXPECT_EQ(slotOf(again, PLAYER_PED_ID, {}) >> 32, first >> 32);
    EXPECT_EQ(slotOf(again, PLAYER_PED_ID, {}) >> 32, second >> 32);
    EXPECT_TRUE(world.fault().empty()) << world.fault();
}

TEST(SimWorld, ContractFaultsAreCaught) {
    // The action is a plain function pointer, so its lambda can capture nothing and works only on
    // the world it is handed. The fault is written without the frame prefix, which the loop adds.
    struct Case {
        const char* name;
        void (*act)(World&);
        const char* fault;
    };
    const Case cases[] = {
        {"unknown native", [](World& w) { call(w, 0x1234, {}); }, "unknown native 0x1234"},
        {"too few arguments",
         [](World& w) {
             call(w, SET_VEHICLE_CUSTOM_PRIMARY_COLOUR, {World::kVehicle, 1, 2});
         },
         "SET_VEHICLE_CUSTOM_PRIMARY_COLOUR takes 4 arguments, got 3"},
        {"the text call without its third argument",
         [](World& w) {
             call(w, END_TEXT_COMMAND_DISPLAY_TEXT, {0x3F000000, 0x3F000000});
         },
         "END_TEXT_COMMAND_DISPLAY_TEXT takes 3 arguments, got 2"},
        {"sign-extended integer", [](World& w) { call(w, SET_TEXT_FONT, {~0ull}); },
         "SET_TEXT_FONT argument 1 has a non-zero upper half"},
        {"channel out of range",
         [](World& w) {
             // 256 is the first value past the range, and its upper half is zero, so the range
             // check alone can object.
             call(w, SET_VEHICLE_CUSTOM_PRIMARY_COLOUR, {World::kVehicle, 256, 0, 0});
         },
         "SET_VEHICLE_CUSTOM_PRIMARY_COLOUR channel 256 is not 0 to 255"},
        {"interleaved calls",
         [](World& w) {
             w.nativeInit(PLAYER_PED_ID);
             w.nativeInit(PLAYER_PED_ID);
         },
         "nativeInit before the previous native call was made"},
        {"push outside a call", [](World& w) { w.nativePush64(0); },
         "nativePush64 outside a native call"},
        {"wait inside a call",
         [](World& w) {
             w.nativeInit(PLAYER_PED_ID);
             w.scriptWait(0);
         },
         "scriptWait inside an open native call"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one case's fault out of the next, and makes its first
        // frame number 0, as the expected prefix says.
        World world;
        world.beginFrame();
        c.act(world);
        EXPECT_EQ(world.fault(), std::string("frame 0: ") + c.fault) << c.name;
    }
}

// The tick starts an hour after boot, as a machine's uptime does in the game, so that a press at
// once is past the plug-in's debounce, which counts from 0.
TEST(SimWorld, StartsAnHourAfterBoot) {
    World world;
    EXPECT_EQ(world.tick, 3600u * 1000);
    playOn(world, "frames 1\n");
    // The first frame is recorded with the starting tick, 3600000, so a frame's step is added
    // after it is recorded, not before.
    EXPECT_EQ(world.frames().front().tick, 3600u * 1000);
}

TEST(SimWorld, AnyKeyReportsDownAndPressedSinceTheLastReadOnce) {
    constexpr int kF11 = 0x7A, kF12 = 0x7B, kA = 'A';
    World world;
    world.press(kF12);
    world.press(kA);
    world.beginFrame();
    // The top bit, 0x8000, says the key is down, and the lowest bit that it was pressed since the
    // last read. That read uses up the low bit, hence 0x8000 next. Without the cast, a negative
    // short would widen to 0xFFFF8001 and not match.
    EXPECT_EQ(static_cast<std::uint16_t>(world.getAsyncKeyState(kF12)), 0x8001u);
    EXPECT_EQ(static_cast<std::uint16_t>(world.getAsyncKeyState(kF12)), 0x8000u);
    EXPECT_EQ(static_cast<std::uint16_t>(world.getAsyncKeyState(kA)), 0x8001u)
        << "each key its own";
    EXPECT_EQ(world.getAsyncKeyState(kF11), 0) << "a key that is up";
    world.release(kF12);
    world.beginFrame();
    // Both bits are clear: the key is up, and its press was already used up by the reads in the
    // frame before.
    EXPECT_EQ(world.getAsyncKeyState(kF12), 0);
    EXPECT_EQ(static_cast<std::uint16_t>(world.getAsyncKeyState(kA)), 0x8000u) << "still down";
    world.press(kF12);
    EXPECT_EQ(static_cast<std::uint16_t>(world.getAsyncKeyState(kF12)), 0x8001u) << "pressed anew";
    world.endFrame();
    // The list holds this frame's three reads alone, in order and with the repeat. F11, asked for
    // in the frame before, is not in it.
    EXPECT_EQ(world.frames().back().keysPolled, (std::vector<int>{kF12, kA, kF12}))
        << "the frame records every key the module asked for";
}

TEST(SimWorld, TellsWhichWindowIsInFrontAndWhoseItIs) {
    // With no window in front, both the window and its process are 0.
    struct Case {
        sim::Focus focus;
        std::uintptr_t window;
        std::uint32_t process;
    };
    const Case cases[] = {{sim::Focus::Game, desktop::kGameWindow, desktop::kGameProcess},
                          {sim::Focus::Other, desktop::kOtherWindow, desktop::kOtherProcess},
                          {sim::Focus::None, 0, 0}};
    for (const Case& c : cases) {
        World world;
        world.focus = c.focus;
        world.beginFrame();
        HWND__* const window = reinterpret_cast<HWND__*>(c.window);
        EXPECT_EQ(world.getForegroundWindow(), window);
        // Starting from 0 lets the case without a window expect 0, whether the call writes nothing
        // or writes 0.
        Dword process = 0;
        EXPECT_EQ(world.getWindowThreadProcessId(window, &process) != 0, c.window != 0);
        EXPECT_EQ(process, c.process) << "a window there is, and only one, gets its owner";
        // The module's own process stays the same whatever is in front, so it equals the window's
        // owner only in the Focus::Game case.
        EXPECT_EQ(world.getCurrentProcessId(), desktop::kGameProcess);
    }
}

}  // namespace
