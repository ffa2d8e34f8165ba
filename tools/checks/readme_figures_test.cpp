// The figures README.md and the zip's README.txt give players, against the rules: the key, how
// often a standing car is repainted and how soon after getting in, the speed from which every
// frame repaints, the debounce and the message's time. A changed rule fails here until the texts
// say its new figure.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "interval_oracle.h"
#include "keys.h"
#include "plugin_rules.h"

namespace {

// The file's text with every run of spaces and line ends as one space, so that a figure reads
// the same wherever the lines break.
std::string flowed(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string out;
    for (char c : text.str()) {
        const bool gap = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>';
        if (!gap) {
            out += c;
        } else if (out.empty() || out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Every function key the text names as a word: F1 to F24. (Plain scanning, not <regex>: GCC 12's
// regex warns falsely under the sanitizers' -O3.)
std::vector<std::string> functionKeys(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != 'F' || (i > 0 && wordChar(text[i - 1]))) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) {
            ++end;
        }
        const std::string digits = text.substr(i + 1, end - i - 1);
        if (digits.empty() || digits.size() > 2 || digits[0] == '0' ||
            (end < text.size() && wordChar(text[end])) || std::stoi(digits) > 24) {
            continue;
        }
        found.push_back(text.substr(i, end - i));
    }
    return found;
}

// A time in seconds as players read it: 0.6, 2.5, 1.
std::string seconds(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", ms / 1000);
    std::string out = text;
    return out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0
               ? out.substr(0, out.size() - 2)
               : out;
}

struct Figure {
    std::vector<std::string> phrases;  // any one of them will do
    std::string why;                   // the rule it comes from
};

std::vector<Figure> figures() {
    using namespace rules;
    // At rest a repaint waits for the first frame past the interval: at 60 fps a frame later.
    const double restCadenceMs = kRestIntervalMs + 1000.0 / 60;
    const std::string rest = std::abs(restCadenceMs - 1000) <= 200
                                 ? "about once a second"
                                 : "about every " + seconds(restCadenceMs) + " seconds";
    const double metres = check::everyFrameSpeed();
    const long kmh = std::lround(metres * 3.6), mph = std::lround(metres * 3.6 / 1.609344);
    const std::string debounce = seconds(kDebounceMs), message = seconds(kMessageMs);
    const std::string restInterval = seconds(kRestIntervalMs);
    return {
        {{rest},
         "a standing car's repaints, every " + std::to_string(std::lround(restCadenceMs)) +
             " ms at 60 fps (kRestIntervalMs " + std::to_string(kRestIntervalMs) + ")"},
        {{"about " + std::to_string(kmh) + " km/h (" + std::to_string(mph) + " mph)"},
         "the slowest speed that repaints every frame, " + std::to_string(metres) +
             " m/s (kRestIntervalMs, kSpeedFactor)"},
        {{"every " + debounce + " s", "every " + debounce + " seconds"},
         "a held key switching again (kDebounceMs " + std::to_string(kDebounceMs) + ")"},
        {{"for " + message + " seconds"},
         "the message's time (kMessageMs " + std::to_string(kMessageMs) + ")"},
        {{"within " + restInterval + " s", "within " + restInterval + " seconds"},
         "the wait for a repaint after getting in (kRestIntervalMs)"},
    };
}

class PlayerText : public ::testing::TestWithParam<const char*> {};

TEST_P(PlayerText, GivesTheRulesFigures) {
    const std::string text = flowed(GetParam());
    ASSERT_FALSE(text.empty()) << "cannot read " << GetParam();
    for (const Figure& figure : figures()) {
        bool found = false;
        for (const std::string& phrase : figure.phrases) {
            found = found || text.find(phrase) != std::string::npos;
        }
        EXPECT_TRUE(found) << GetParam() << " does not say \"" << figure.phrases.front()
                           << "\", which the rules in proof/model/plugin_rules.h make of "
                           << figure.why << ": change its figure to that";
    }
}

TEST_P(PlayerText, NamesTheRulesKeyAndNoOther) {
    const std::string text = flowed(GetParam());
    const std::string key = keys::nameOf(rules::kToggleKey);
    EXPECT_NE(text.find(key), std::string::npos)
        << GetParam() << " never names " << key << ", the key in proof/model/plugin_rules.h";
    for (const std::string& named : functionKeys(text)) {
        if (named != key) {
            ADD_FAILURE() << GetParam() << " names the key " << named
                          << ", but the plug-in's key is " << key
                          << " (proof/model/plugin_rules.h): say " << key << " where it names it";
            break;
        }
    }
}

// Named README_md and README_txt, the same on every machine whatever the path.
std::string fileName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    name = name.substr(name.find_last_of('/') + 1);
    for (char& c : name) {
        c = c == '.' ? '_' : c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(ForPlayers, PlayerText, ::testing::Values(VCC_README, VCC_README_TXT),
                         fileName);

}  // namespace
