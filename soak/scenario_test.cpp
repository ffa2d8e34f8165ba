// The soaks' mixed scenario meets everything a soak checks first in exactly kLeastFrames frames,
// the fewest the soaks accept: so every count they accept can pass.
#include "scenario.h"

#include <gtest/gtest.h>

#include "native_frames.h"

namespace {

TEST(SoakScenario, MeetsEverythingFirstInTheLeastFramesTheSoaksAccept) {
    soak::Scenario scenario;
    check::start();
    std::uint64_t frames = 0;
    while (!soak::metEverything(scenario.counts) && frames < 100 * soak::kLeastFrames) {
        scenario.count(check::frame(scenario.next(frames)));
        ++frames;
    }
    EXPECT_EQ(frames, soak::kLeastFrames) << "the scenario meets everything first in " << frames
                                          << " frames: kLeastFrames must say so";
}

}  // namespace
