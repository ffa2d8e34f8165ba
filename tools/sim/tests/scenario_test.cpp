// The scenario reader's count of what a scenario costs, against what the player really plays, and
// the player's words for a failed check.
#include <gtest/gtest.h>

#include <string>

#include "core/player.h"
#include "core/scenario.h"
#include "core/scenario_reader.h"

namespace {

// A script that calls nothing: the frames still run, recorded by the world.
class IdleScript : public sim::ScriptThread {
public:
    bool resume() override { return true; }
};

TEST(ScenarioCost, FramesAndTimeAreThoseThePlayerRuns) {
    const char* const cases[] = {
        "",
        "run 1500",
        "frames 7\nrun 0\nrun 1",
        // A frame's step overshoots the end of each short run.
        "fps 7\nrun 1\nrun 1\nrun 1\nframes 2\nrun 300",
        // The carried thousandths make one frame enough for 143 ms at 7 fps.
        "fps 7\nframes 1\nrun 143",
        // A new fps drops the carried thousandths.
        "fps 13\nframes 1\nrun 70\nfps 13\nrun 70\nfps 1000\nrun 3\nfps 3\nramp 5 over 1000",
        "tick 5\npress F12\nspeed nan\nenter vehicle\nrun 20",
        // Fixed steps: 0 ms frames pass no time, and a new step drops the carried thousandths.
        "step 0\nframes 5\nrun 0\nstep 7\nrun 20\nframes 2\nstep 1000\nrun 1",
        "fps 7\nframes 1\nstep 3\nrun 10\nfps 60\nframes 1\nstep 100\nrun 101",
        // The limits themselves are allowed.
        "run 3600000",
        "fps 1000\nrun 200000\nframes 50000",
        "fps 1\nframes 3599\nrun 1000",
    };
    for (const char* text : cases) {
        const sim::Scenario scenario = sim::parseScenario("cost.scn", text);
        sim::World world;
        IdleScript script;
        sim::Player player(world, script);
        player.play(scenario);
        EXPECT_EQ(scenario.frames, world.frames().size()) << text;
        EXPECT_EQ(scenario.timeMs, world.timeMs) << text;
    }
}

// A failed count says "1 repaint", not "1 repaints".
TEST(ScenarioChecks, AFailedCountNamesItsNounInTheRightNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"frames 1\nexpect repaints 1", "check.scn:2: expected 1 repaint so far, counted 0"},
        {"frames 1\nexpect messages 1", "check.scn:2: expected 1 message so far, counted 0"},
        {"frames 1\nexpect messages 2", "check.scn:2: expected 2 messages so far, counted 0"},
    };
    for (const auto& [text, message] : cases) {
        sim::World world;
        IdleScript script;
        sim::Player player(world, script);
        try {
            player.play(sim::parseScenario("check.scn", text));
            ADD_FAILURE() << text << ": the check passed";
        } catch (const sim::RunFailure& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(ScenarioCost, SizeLimitIsOneMebibyte) {
    std::string text(sim::kScenarioMaxBytes, '\n');
    EXPECT_NO_THROW(sim::parseScenario("size.scn", text));
    text += "run 1";
    try {
        sim::parseScenario("size.scn", text);
        FAIL() << "a scenario one byte over 1 MiB was accepted";
    } catch (const sim::ScenarioError& e) {
        EXPECT_STREQ(e.what(),
                     "size.scn:1048577: the scenario is larger than 1 MiB (at most 1048576 bytes)");
    }
}

}  // namespace
