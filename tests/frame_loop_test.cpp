// The frame loop's order, the F12 toggle and its debounce, across the tick's wrap too.
#include "plugin/frame_loop.h"

#include "color/color_cycle.h"

#include "plugin_test.h"

namespace {

class FrameLoopTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        setWorld(7, 0.0f, true, 99, true);
    }
    // One frame at this tick with F12 down or up; returns the natives it called.
    std::vector<NativeHash> frameAt(Tick tick, bool f12Down) {
        fake::host().tick = tick;
        fake::host().keyState = f12Down ? kKeyDown : 0;
        fake::host().calls.clear();
        runFrame();
        return fake::hashes();
    }
    bool pressAt(Tick tick) {
        const bool before = gPlugin.colorCyclingEnabled;
        frameAt(tick, true);
        return gPlugin.colorCyclingEnabled != before;
    }
};

const std::vector<NativeHash> kTextBlock = {hash::SET_TEXT_FONT,      hash::SET_TEXT_SCALE,
                                            hash::SET_TEXT_COLOUR,    hash::SET_TEXT_WRAP,
                                            hash::SET_TEXT_CENTRE,    hash::SET_TEXT_DROPSHADOW,
                                            hash::SET_TEXT_EDGE,      hash::BEGIN_TEXT,
                                            hash::ADD_TEXT_COMPONENT, hash::END_TEXT};

std::vector<NativeHash> concat(std::vector<NativeHash> a, const std::vector<NativeHash>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(FrameLoopTest, AToggleTakesEffectFromTheNextFrame) {
    EXPECT_TRUE(frameAt(10000, true).empty())
        << "the frame that accepts F12 ran with the old state";
    EXPECT_TRUE(gPlugin.colorCyclingEnabled);
    EXPECT_EQ(gPlugin.lastToggle, 10000u);

    // Next frame: the message, then an immediate repaint (more than 900 ms since load).
    const std::vector<NativeHash> repaint = {
        hash::PLAYER_PED_ID,         hash::GET_ENTITY_SPEED,
        hash::IS_PED_IN_ANY_VEHICLE, hash::GET_VEHICLE_PED_IS_USING,
        hash::SET_PRIMARY,           hash::IS_PRIMARY_CUSTOM,
        hash::SET_SECONDARY};
    EXPECT_EQ(frameAt(10016, false), concat(kTextBlock, repaint));
    EXPECT_EQ(fake::host().calls[8].text, "vehicle color changing: on");

    // Switching off: that frame still cycles; the next shows "off" and paints nothing.
    EXPECT_EQ(frameAt(11000, true), concat(kTextBlock, repaint));
    EXPECT_FALSE(gPlugin.colorCyclingEnabled);
    EXPECT_EQ(frameAt(11016, false), kTextBlock);
    EXPECT_EQ(fake::host().calls[8].text, "vehicle color changing: off");
    EXPECT_TRUE(frameAt(13500, false).empty()) << "off, window closed: the frame calls nothing";
}

TEST_F(FrameLoopTest, ReadsOnlyF12AndOnlyItsDownBit) {
    for (short state : {short{0x0001}, short{0x7FFF}}) {
        fake::host().keyState = state;
        fake::host().tick = 5000;
        runFrame();
        EXPECT_FALSE(gPlugin.colorCyclingEnabled) << "key state " << state;
    }
    fake::host().keyState = static_cast<short>(0x8001);
    runFrame();
    EXPECT_TRUE(gPlugin.colorCyclingEnabled);
    for (int key : fake::host().keysAsked) {
        EXPECT_EQ(key, 0x7B);
    }
}

TEST_F(FrameLoopTest, DebounceIsStrictlyMoreThan600msAcrossTheWrap) {
    // The first press at each base is accepted; then 600 ms later is ignored and 601 ms is not.
    const Tick bases[] = {1000, 0xFFFFFFFFu - 600, 0xFFFFFFFFu - 300, 0xFFFFFFFFu};
    for (Tick base : bases) {
        SetUp();
        ASSERT_TRUE(pressAt(base)) << "base " << base;
        EXPECT_FALSE(pressAt(base + 1)) << "base " << base;
        EXPECT_FALSE(pressAt(base + 600)) << "base " << base;
        EXPECT_TRUE(pressAt(base + 601)) << "base " << base;
    }
}

TEST_F(FrameLoopTest, AnAcceptedPressReadsTheTickThreeTimes) {
    // Each read answers one tick later, so each field shows which read it took.
    fake::host().tickStep = 1;
    frameAt(1000, true);  // draw reads 1000; the press reads 1001, 1002; the message 1003
    EXPECT_TRUE(gPlugin.colorCyclingEnabled);
    EXPECT_EQ(gPlugin.lastToggle, 1002u) << "lastToggle takes the second read";
    EXPECT_EQ(gPlugin.statusDeadline, 1003u + 2500u) << "the window starts at the message's read";
    EXPECT_EQ(fake::host().tickReads, 4);
}

TEST_F(FrameLoopTest, AtLoadAPressNeedsTheTickPast600) {
    EXPECT_FALSE(pressAt(600));
    EXPECT_TRUE(pressAt(601));
}

TEST_F(FrameLoopTest, AHeldKeyTogglesAgainEvery601ms) {
    int toggles = 0;
    std::vector<Tick> at;
    for (Tick tick = 1000; tick <= 3000; tick += 1) {
        if (pressAt(tick)) {
            ++toggles;
            at.push_back(tick);
        }
    }
    EXPECT_EQ(at, (std::vector<Tick>{1000, 1601, 2202, 2803}));
    EXPECT_FALSE(gPlugin.colorCyclingEnabled);
    EXPECT_EQ(gPlugin.statusText, "vehicle color changing: off");
}

TEST_F(FrameLoopTest, SwitchingOffAndOnContinuesTheColorSequence) {
    pressAt(1000);
    frameAt(1016, false);
    ASSERT_EQ(fake::callsTo(hash::SET_PRIMARY).size(), 1u);
    pressAt(2000);  // off; this frame still repaints with draws 7 to 12
    pressAt(3000);  // on
    frameAt(3016, false);
    const auto primary = fake::callsTo(hash::SET_PRIMARY);
    ASSERT_EQ(primary.size(), 1u);
    ColorRandom random;
    for (int i = 0; i < 12; ++i) {
        drawColorRandom(random);
    }
    const NativeSlot blue = drawColorRandom(random) % 255;
    const NativeSlot green = drawColorRandom(random) % 255;
    const NativeSlot red = drawColorRandom(random) % 255;
    EXPECT_EQ(primary[0].args, (std::vector<NativeSlot>{99, red, green, blue}));
}

TEST_F(FrameLoopTest, TheLoopYieldsWithZeroAfterEveryFrame) {
    fake::host().framesLeft = 3;
    fake::host().tick = 2000;
    fake::host().keyState = kKeyDown;
    EXPECT_THROW(scriptMain(), fake::StopLoop);
    EXPECT_EQ(fake::host().waits, (std::vector<unsigned long>{0, 0, 0}));
    EXPECT_EQ(fake::host().keyReads, 3);
    EXPECT_TRUE(gPlugin.colorCyclingEnabled) << "one accepted press in three frames at one tick";
    // Frames 2 and 3 each drew the message and then stepped the cycler.
    EXPECT_EQ(fake::callsTo(hash::END_TEXT).size(), 2u);
    EXPECT_EQ(fake::callsTo(hash::PLAYER_PED_ID).size(), 2u);
}

}  // namespace
