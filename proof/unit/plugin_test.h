// The fixture every plug-in test starts from: a fresh fake host and a freshly loaded plug-in.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "float_bits.h"
#include "native_hashes.h"
#include "plugin/plugin_state.h"
#include "recording_host.h"

constexpr short kKeyDown = static_cast<short>(0x8000);

// The color step's natives in a frame whose interval has run out with the player seated and the
// primary custom: the speed, then the repaint with its secondary. On foot, only the first three.
const std::vector<fake::Native> kRepaintNatives(std::begin(hash::kColorStep),
                                                std::end(hash::kColorStep));
const std::vector<fake::Native> kOnFootNatives(kRepaintNatives.begin(),
                                               kRepaintNatives.begin() + 3);

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        resetPluginState();
    }

    // The text the frame's message block carried, its ninth call's, or a note that the calls
    // held no such block: a frame too short fails the check instead of being read past its end.
    static std::string drawnText() {
        const std::vector<fake::Call>& calls = fake::host().calls;
        if (calls.size() < 9 || calls[8].hash != hash::ADD_TEXT_COMPONENT_SUBSTRING_PLAYER_NAME) {
            return "<no message block: " + std::to_string(calls.size()) + " calls>";
        }
        return calls[8].text;
    }

    // The player's character, its speed and its vehicle as the game answers.
    void setWorld(Ped ped, float speed, bool inVehicle, Vehicle vehicle, bool primaryCustom) {
        auto& answers = fake::host().answers;
        answers[hash::PLAYER_PED_ID] = static_cast<std::uint32_t>(ped);
        answers[hash::GET_ENTITY_SPEED] = floatBits(speed);
        answers[hash::IS_PED_IN_ANY_VEHICLE] = inVehicle ? 1 : 0;
        answers[hash::GET_VEHICLE_PED_IS_USING] = static_cast<std::uint32_t>(vehicle);
        answers[hash::GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM] = primaryCustom ? 1 : 0;
    }
};
