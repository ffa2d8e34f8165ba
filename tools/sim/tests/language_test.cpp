// The scenario language's table: the reader and the writer agree on every form, the file-level
// refusals, and the guide says what the table says.
#include "core/scenario_language.h"
#include "core/scenario_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using K = sim::Event::Kind;

std::string refusal(const std::string& text) {
    try {
        sim::parseScenarioFile("my.scn", text);
    } catch (const sim::ScenarioError& e) {
        return e.what();
    }
    return "accepted";
}

std::string fileText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every kind of event has one form, and its example reads back as that kind and is written back
// as it was.
TEST(ScenarioLanguage, EveryFormReadsItsExampleAndWritesItBack) {
    std::set<K> kinds;
    for (const sim::Command& c : sim::scenarioCommands()) {
        EXPECT_TRUE(kinds.insert(c.kind).second) << c.example << ": a second form of its kind";
        const sim::Event e = sim::readEvent("my.scn", 1, c.example);
        EXPECT_EQ(e.kind, c.kind) << c.example;
        EXPECT_EQ(sim::eventLine(e), c.example);
    }
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(K::ExpectMessages) + 1);
}

// What the writer makes of values the examples do not show reads back as the same event.
TEST(ScenarioLanguage, WrittenEventsReadBackAsTheSame) {
    const char* const lines[] = {
        "tick 0",
        "handle ped 0x1",
        "garbage 0x0",
        "speed -nan",
        "speed -inf",
        "speed 1e-45",
        "speed -0",
        "focus none",
        "custom game",
        "expect text \"# 'x'\"",
        "expect text \"\"",
        "ramp nan over 1",
        "fps 1000",
        "expect primary 0 0 255",
        "expect messages 1",
        "garbage vary 4294967295",
    };
    for (const char* line : lines) {
        const sim::Event e = sim::readEvent("my.scn", 1, line);
        EXPECT_EQ(sim::eventLine(e), line);
    }
    // Other spellings are written in the table's form.
    EXPECT_EQ(sim::eventLine(sim::readEvent("my.scn", 1, "handle vehicle 10")),
              "handle vehicle 0xa");
    EXPECT_EQ(sim::eventLine(sim::readEvent("my.scn", 1, "tick\t0x10 ")), "tick 16");
    EXPECT_EQ(sim::eventLine(sim::readEvent("my.scn", 1, "speed 1.50")), "speed 1.5");
    EXPECT_EQ(sim::commentLine("3 taps, 600 ms apart"), "# 3 taps, 600 ms apart");
}

// The messages a wrong word gets, where the table lists what may come there.
TEST(ScenarioLanguage, AWrongWordIsToldWhatMayComeThere) {
    const std::pair<const char*, const char*> cases[] = {
        {"handle car 5", "expected 'ped' or 'vehicle', not 'car'"},
        {"handle", "missing 'ped' or 'vehicle'"},
        {"expect colors 3",
         "expected 'text', 'no text', 'primary', 'secondary', 'repaints' or 'messages', not "
         "'colors'"},
        {"expect no colors", "expected 'text', not 'colors'"},
        {"enter", "missing 'vehicle'"},
        {"garbage", "missing upper half"},
        {"garbage vary", "missing seed"},
        {"ramp 5", "missing 'over'"},
        {"expect primary 1 2", "missing blue"},
        {"focus", "missing window"},
        {"custom maybe", "unknown answer 'maybe' (true, false, game)"},
        {"fps 60.5", "frames per second must be a whole number from 1 to 1000, not '60.5'"},
        {"ramp 1 over 0", "duration in ms must be a whole number from 1 to 3600000, not '0'"},
        {"handle ped 0",
         "handle must be a whole number from 1 to 0xffffffff, not '0': 0 means no entity at all"},
        {"handle ped 0x100000000",
         "handle must be a whole number from 1 to 0xffffffff, not '0x100000000'"},
        {"garbage 0x1ffffffff",
         "upper half must be a whole number from 0 to 0xffffffff, not '0x1ffffffff'"},
    };
    for (const auto& [line, message] : cases) {
        EXPECT_EQ(refusal(std::string("run 1\n") + line), std::string("my.scn:2: ") + message);
    }
}

TEST(ScenarioLanguage, AScenarioThatPlaysNoFrameIsRefused) {
    for (const char* text : {"", "\n\n", "# only a comment\n", "fps 30\npress F12\n", "frames 0",
                             "run 0\nexpect no text"}) {
        EXPECT_EQ(refusal(text), "my.scn has no frames to play") << text;
        EXPECT_NO_THROW(sim::parseScenario("my.scn", text)) << "a snippet may play none";
    }
    EXPECT_EQ(refusal("step 0\nframes 1"), "accepted");
}

// As Notepad saves a file: a byte-order mark first, and the lines counted as without it.
TEST(ScenarioLanguage, AByteOrderMarkIsSkipped) {
    EXPECT_EQ(refusal("\xEF\xBB\xBF# a comment\nrun 5\r\n"), "accepted");
    EXPECT_EQ(refusal("\xEF\xBB\xBFjump 5"),
              "my.scn:1: unknown command 'jump' (fps, step, tick, press, release, focus, enter, "
              "leave, handle, custom, garbage, speed, ramp, run, frames, expect)");
    // Only at the start of the file.
    EXPECT_EQ(refusal("run 5\n\xEF\xBB\xBFrun 5"),
              "my.scn:2: unknown command '\\xef\\xbb\\xbfrun' (fps, step, tick, press, release, "
              "focus, enter, leave, handle, custom, garbage, speed, ramp, run, frames, expect)");
}

TEST(ScenarioLanguage, AFolderIsRefusedAsOne) {
    const std::string folder = ::testing::TempDir();
    try {
        sim::loadScenario(folder);
        FAIL() << "a folder was read as a scenario";
    } catch (const sim::ScenarioError& e) {
        EXPECT_EQ(e.what(), folder + ": is a folder, not a scenario file");
    }
}

// The guide's table of commands is the one the table makes; when it is not, the message holds
// the table to paste between the guide's markers.
TEST(ScenarioLanguage, TheGuideShowsTheTable) {
    const std::string guide = fileText(VCC_SIMULATOR_GUIDE);
    const std::string begin = "<!-- scenario commands:", end = "<!-- end of scenario commands -->";
    const std::size_t from = guide.find('\n', guide.find(begin));
    const std::size_t to = guide.find(end);
    ASSERT_NE(guide.find(begin), std::string::npos) << VCC_SIMULATOR_GUIDE << " has no " << begin;
    ASSERT_NE(to, std::string::npos) << VCC_SIMULATOR_GUIDE << " has no " << end;
    ASSERT_LT(from, to);
    // A blank line on either side, so that Markdown keeps the table apart from the markers.
    EXPECT_TRUE(guide.substr(from + 1, to - from - 1) == "\n" + sim::commandsTable() + "\n")
        << VCC_SIMULATOR_GUIDE << " shows another table of commands than the table; between its "
        << "markers it should read:\n"
        << sim::commandsTable();
}

}  // namespace
