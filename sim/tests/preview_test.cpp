// What a person reads of a run: presses judged by what the module saw, counts, bands and marks.
#include "core/preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "core/player.h"
#include "core/scenario.h"
#include "interval_oracle.h"
#include "native_hashes.h"

namespace {

using sim::World;

// A stand-in for the plug-in's script: each frame it reads F12 and, while it is down, asks which
// window is in front, as the plug-in's toggle does; then does whatever the test adds.
struct FakeScript : sim::ScriptThread {
    World& world;
    std::function<void(World&)> more;
    explicit FakeScript(World& w, std::function<void(World&)> extra = {})
        : world(w), more(std::move(extra)) {}
    bool resume() override {
        if (world.getAsyncKeyState(World::kF12) < 0) {
            world.getForegroundWindow();
        }
        if (more) {
            more(world);
        }
        return true;
    }
};

void callNative(World& world, NativeHash hash, std::initializer_list<sim::NativeSlot> args) {
    world.nativeInit(hash);
    for (sim::NativeSlot slot : args) {
        world.nativePush64(slot);
    }
    world.nativeCall();
}

sim::NativeSlot textSlot(const char* text) {
    return reinterpret_cast<std::uintptr_t>(text);
}

// The world's frames and the player's markers of one scenario played against the fake script.
struct Played {
    World world;
    std::vector<sim::Marker> markers;

    explicit Played(const std::string& scenarioText, std::function<void(World&)> extra = {}) {
        FakeScript script(world, std::move(extra));
        sim::Player player(world, script);
        player.play(sim::parseScenario("test.scn", scenarioText));
        markers = player.markers();
    }
    sim::PreviewInput input() const { return {world, markers, "test"}; }
    std::string timeline() const { return sim::timeline(input(), false); }
    std::string summary() const { return sim::summary(input()); }
    std::string picture() const { return sim::svgPicture(input()); }
};

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(SimPreview, AnIgnoredPressShowsOnceWithHowLongItWasHeld) {
    const std::string shown = Played(
                                  "focus other\npress F12\nframes 3\nrelease F12\nframes 1\n"
                                  "focus none\npress F12\nframes 1\nfocus game\nframes 2\n")
                                  .timeline();
    const std::string expected =
        "test\n"
        "   0.000 s  another program in front\n"
        "   0.000 s  F12 down, game not in front: ignored, held for 3 frames to 0.033 s\n"
        "   0.050 s  F12 up\n"
        "   0.066 s  no window in front\n"
        "   0.066 s  F12 down, game not in front: ignored\n"
        "   0.083 s  the game in front again\n";
    EXPECT_EQ(shown, expected);
}

// Each press is judged by what the module was told in the first frame that saw it, even when the
// key went up and down again with no frame between, or frames take no time at all.
TEST(SimPreview, EachPressIsJudgedByTheFirstFrameThatSawIt) {
    struct Case {
        const char* what;
        const char* scenario;
        const char* timeline;
    };
    const Case cases[] = {
        {"up and down again between two frames, in the background: two presses, both ignored",
         "focus other\npress F12\nframes 2\nrelease F12\npress F12\nframes 3\nrelease F12\n"
         "frames 1\n",
         "   0.000 s  another program in front\n"
         "   0.000 s  F12 down, game not in front: ignored, held for 2 frames to 0.016 s\n"
         "   0.033 s  F12 up\n"
         "   0.033 s  F12 down, game not in front: ignored, held for 3 frames to 0.066 s\n"
         "   0.083 s  F12 up\n"},
        {"the same with the game back in front for the second press",
         "focus other\npress F12\nframes 2\nrelease F12\nfocus game\npress F12\nframes 2\n",
         "   0.000 s  another program in front\n"
         "   0.000 s  F12 down, game not in front: ignored, held for 2 frames to 0.016 s\n"
         "   0.033 s  F12 up\n"
         "   0.033 s  the game in front again\n"
         "   0.033 s  F12 down\n"},
        {"the window in front changes before the first frame sees the press",
         "press F12\nfocus none\nframes 1\n",
         "   0.000 s  F12 down, game not in front: ignored\n"
         "   0.000 s  no window in front\n"},
        {"held while another program comes to the front: the frames after are ignored",
         "press F12\nframes 2\nfocus other\nframes 3\nfocus game\nframes 1\nrelease F12\n",
         "   0.000 s  F12 down\n"
         "   0.033 s  another program in front\n"
         "   0.033 s  F12 still down, game not in front: ignored, held for 3 frames to 0.066 s\n"
         "   0.083 s  the game in front again\n"
         "   0.100 s  F12 up\n"},
        {"down and up again with no frame between: no frame saw it",
         "frames 1\nfocus other\npress F12\nrelease F12\nframes 1\n",
         "   0.016 s  another program in front\n"
         "   0.016 s  F12 down and up again before the next frame: no frame saw it\n"
         "   0.016 s  F12 up\n"},
        {"down after the last frame", "frames 1\npress F12\n",
         "   0.016 s  F12 down after the last frame: no frame saw it\n"},
        {"frames of no time: the second press is the second frame's, with the game in front",
         "step 0\nfocus other\npress F12\nframes 1\nrelease F12\nfocus game\npress F12\nframes 1\n",
         "   0.000 s  another program in front\n"
         "   0.000 s  F12 down, game not in front: ignored\n"
         "   0.000 s  F12 up\n"
         "   0.000 s  the game in front again\n"
         "   0.000 s  F12 down\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Played(c.scenario).timeline(), std::string("test\n") + c.timeline) << c.what;
    }
}

// The picture draws each press by the same judgement: filled, hollow, or a grey ring.
TEST(SimPreview, ThePictureMarksEachPressByWhatBecameOfIt) {
    const std::string picture =
        Played(
            "press F12\nframes 2\nrelease F12\nfocus other\npress F12\nframes 2\nrelease F12\n"
            "press F12\nframes 2\nrelease F12\npress F12\nrelease F12\nframes 1\n")
            .picture();
    EXPECT_EQ(occurrences(picture, "<title>F12 down at "), 1u);
    EXPECT_EQ(occurrences(picture, "<title>F12 down, ignored: the game not in front at "), 2u);
    EXPECT_EQ(occurrences(picture, "<title>F12 down and up again: no frame saw it at "), 1u);
    // Hollow triangles for the two ignored presses and the legend's, one filled in the legend.
    EXPECT_EQ(occurrences(picture, "h12 z\" fill=\"#fff\" stroke=\"#222\"/>"), 3u);
    EXPECT_EQ(occurrences(picture, "h12 z\" fill=\"#222\"/>"), 2u);
    EXPECT_NE(picture.find("F12 down and up between two frames: unseen"), std::string::npos);
    EXPECT_NE(picture.find(">game not in front</text>"), std::string::npos);
}

// A script that draws "on" in frames 0 to 2 and "off" in frames 3 to 5, as a second toggle within
// the first message's 2.5 s would.
void drawOnThenOff(World& world) {
    static const char* const kOn = "vehicle color changing: on";
    static const char* const kOff = "vehicle color changing: off";
    const std::size_t frame = world.frames().size();
    if (frame > 5) {
        return;
    }
    callNative(world, hash::BEGIN_TEXT, {textSlot("STRING")});
    callNative(world, hash::ADD_TEXT_COMPONENT, {textSlot(frame < 3 ? kOn : kOff)});
    callNative(world, hash::END_TEXT, {0x3F000000, 0x3F000000, 0});
}

TEST(SimPreview, TwoMessagesInARowAreTwoWindowsInThePicture) {
    const Played run("frames 8\n", drawOnThenOff);
    const std::string picture = run.picture();
    EXPECT_EQ(occurrences(picture,
                          "<title>&quot;vehicle color changing: on&quot; from 0.000 s, "
                          "shown in 3 frames</title>"),
              1u);
    EXPECT_EQ(occurrences(picture,
                          "<title>&quot;vehicle color changing: off&quot; from 0.050 s, "
                          "shown in 3 frames</title>"),
              1u);
    // Each window has an edge where it starts, in its own shade.
    EXPECT_EQ(occurrences(picture, "stroke=\"#b08a00\" stroke-width=\"1.5\""), 1u);
    EXPECT_EQ(occurrences(picture, "stroke=\"#35609a\" stroke-width=\"1.5\""), 1u);
    EXPECT_NE(run.summary().find(" 2 messages;"), std::string::npos);
}

// Repaints the car in every frame while the player sits in it.
void repaintEveryFrame(World& world) {
    if (world.inVehicle) {
        callNative(world, hash::SET_PRIMARY,
                   {static_cast<sim::NativeSlot>(World::kVehicle), 1, 2, 3});
    }
}

TEST(SimPreview, TheSummarySaysOneOfAThingInTheSingular) {
    const Played run("enter vehicle\nframes 1\n", repaintEveryFrame);
    EXPECT_EQ(run.summary().rfind("summary: 1 repaint in 1 frame, 0 messages;", 0), 0u)
        << run.summary();
    const Played shown("frames 1\n", [](World& world) {
        if (world.frames().empty()) {
            drawOnThenOff(world);
        }
    });
    EXPECT_NE(shown.timeline().find(", shown in 1 frame to 0.000 s"), std::string::npos);
    EXPECT_NE(shown.summary().find(" 1 message;"), std::string::npos);
    EXPECT_NE(
        Played("focus other\npress F12\nframes 2\nrelease F12\nfocus game\npress F12\nframes 1\n"
               "focus none\nframes 1\n")
            .timeline()
            .find("F12 still down, game not in front: ignored\n"),
        std::string::npos);
}

// The speed from which every frame repaints comes from the frame model's rule: the first float
// whose interval is 0. The summary's bands part there, and the picture's legend names it.
TEST(SimPreview, TheBandsPartWhereTheIntervalBecomesZero) {
    const float limit = check::everyFrameSpeed();
    EXPECT_EQ(check::expectedInterval(limit), 0);
    EXPECT_EQ(check::expectedInterval(std::nextafter(limit, 0.0f)), 1);
    EXPECT_NEAR(limit, (900.0 / 145) * (900.0 / 145), 1e-5);

    const std::string below = sim::formatFloat(std::nextafter(limit, 0.0f));
    const Played run("enter vehicle\nspeed " + below + "\nframes 3\nspeed " +
                         sim::formatFloat(limit) + "\nframes 3\n",
                     repaintEveryFrame);
    // The gap that ends at the first frame at the limit counts there: two below it, three at it.
    const std::string summary = run.summary();
    EXPECT_NE(summary.find("each gap counted at the speed of the repaint that ends it: "
                           "30-38.5256 16.5 ms (2), 38.5256+ 16.7 ms (3)\n"),
              std::string::npos)
        << summary;
    EXPECT_NE(run.picture().find(">repaint on every frame from 38.5256 m/s</text>"),
              std::string::npos);
}

}  // namespace
