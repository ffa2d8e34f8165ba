// The status text: its ten draw calls and the window in which it is drawn, across the wrap too.
#include "status/status_text.h"

#include <string>

#include "plugin_test.h"

namespace {

class StatusTextTest : public PluginTest {
protected:
    // Draws one frame at this tick and says whether the message was drawn.
    bool drawnAt(Tick tick) {
        fake::host().tick = tick;
        fake::host().calls.clear();
        drawStatusText();
        return !fake::host().calls.empty();
    }
    void setAt(Tick tick, const std::string& text) {
        fake::host().tick = tick;
        setStatusText(text);
    }
};

TEST_F(StatusTextTest, DrawsTheTenCallsWithTheirArguments) {
    setAt(1000, "vehicle color changing: on");
    ASSERT_TRUE(drawnAt(1000));

    // A text goes by what it points to: any address that is not null will do here.
    constexpr NativeSlot kSomeText = 1;
    const std::vector<fake::Call> expected = {
        {hash::SET_TEXT_FONT, {0}, ""},
        {hash::SET_TEXT_SCALE, {0x3F0CCCCD, 0x3F0CCCCD}, ""},
        {hash::SET_TEXT_COLOUR, {255, 255, 255, 255}, ""},
        {hash::SET_TEXT_WRAP, {0x00000000, 0x3F800000}, ""},
        {hash::SET_TEXT_CENTRE, {1}, ""},
        {hash::SET_TEXT_DROPSHADOW, {0, 0, 0, 0, 0}, ""},
        {hash::SET_TEXT_EDGE, {1, 0, 0, 0, 255}, ""},
        {hash::BEGIN_TEXT, {kSomeText}, "STRING"},
        {hash::ADD_TEXT_COMPONENT, {kSomeText}, "vehicle color changing: on"},
        {hash::END_TEXT, {0x3F000000, 0x3F000000, 0}, ""},
    };
    EXPECT_EQ(fake::host().calls, expected);
}

TEST_F(StatusTextTest, WindowCoversExactly2500TicksAcrossTheWrap) {
    const Tick sets[] = {1000, 0xFFFFFFFFu - 2499, 0xFFFFFFFFu - 1000, 0xFFFFFFFFu, 0};
    for (Tick t : sets) {
        SetUp();
        setAt(t, "x");
        for (Tick offset : {0u, 1u, 1000u, 2498u, 2499u}) {
            EXPECT_TRUE(drawnAt(t + offset)) << "set at " << t << ", offset " << offset;
        }
        EXPECT_FALSE(drawnAt(t + 2500)) << "set at " << t;
        // Closed for good: a tick back inside the window (as after a full turn) does not reopen it.
        EXPECT_FALSE(drawnAt(t + 100)) << "set at " << t;
    }
}

TEST_F(StatusTextTest, EndsAt2500ToTheTickAwayFromTheWrap) {
    setAt(5000, "x");
    EXPECT_TRUE(drawnAt(7499));
    EXPECT_FALSE(drawnAt(7500));
    SetUp();
    setAt(5000, "x");
    EXPECT_FALSE(drawnAt(0xFFFFFFFFu)) << "far past the deadline";
}

TEST_F(StatusTextTest, NothingIsDrawnAtLoadWhateverTheTick) {
    for (Tick tick : {0u, 1u, 2499u, 0xFFFFFFFFu - 2499, 0xFFFFFFFFu}) {
        EXPECT_FALSE(drawnAt(tick)) << "tick " << tick;
    }
}

TEST_F(StatusTextTest, ReadsTheTickEvenWhenClosed) {
    drawnAt(10);
    EXPECT_EQ(fake::host().tickReads, 1);
}

TEST_F(StatusTextTest, NewTextReplacesTheOldAndRestartsTheWindow) {
    setAt(1000, "first");
    ASSERT_TRUE(drawnAt(2000));
    setAt(3000, "second");
    ASSERT_TRUE(drawnAt(3001));
    EXPECT_EQ(fake::host().calls[8].text, "second");
    EXPECT_TRUE(drawnAt(5499));
    EXPECT_FALSE(drawnAt(5500));
}

TEST_F(StatusTextTest, KeepsItsOwnCopyOfTheText) {
    {
        std::string temporary = "vehicle color changing: off";
        setAt(1000, temporary);
        temporary.assign(temporary.size(), '#');
    }
    ASSERT_TRUE(drawnAt(1001));
    EXPECT_EQ(fake::host().calls[8].text, "vehicle color changing: off");
}

TEST_F(StatusTextTest, AnEmptyTextIsDrawnAsAnEmptyComponent) {
    setAt(1000, "");
    ASSERT_TRUE(drawnAt(1001));
    EXPECT_EQ(fake::host().calls.size(), 10u);
    EXPECT_EQ(fake::host().calls[8].text, "");
}

}  // namespace
