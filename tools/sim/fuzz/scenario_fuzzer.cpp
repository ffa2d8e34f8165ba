// libFuzzer entry: any bytes, read as a scenario, give a scenario or one clean error line.
//
// A refused input must give exactly one ScenarioError reading "fuzz.scn:LINE: message", LINE a
// line of the input, the whole in printable ASCII and of bounded length; or, for an input that
// reads but plays no frame, "fuzz.scn has no frames to play". An accepted one must stay within the
// reader's limits, and its events as the scenario writer writes them must read back as the same
// events at the same cost.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "call_text.h"
#include "core/scenario.h"
#include "core/scenario_language.h"
#include "core/scenario_reader.h"
#include "text.h"

namespace {

constexpr const char* kName = "fuzz.scn";
// The longest message, past the name and the line: the longest fixed text with two cut echoes.
constexpr std::size_t kMaxMessage = 256;

unsigned long long accepted = 0, refused = 0;

[[noreturn]] void finding(const char* what, const std::string& detail) {
    std::fprintf(stderr, "finding in the scenario reader: %s\n  %s\n", what,
                 text::escaped(detail).c_str());
    std::abort();
}

// Lines as the reader counts them: a last line without its newline still counts.
std::uint64_t linesIn(const std::string& text) {
    std::uint64_t lines = 0;
    for (const char c : text) {
        lines += c == '\n';
    }
    return lines + (!text.empty() && text.back() != '\n');
}

void checkError(const std::string& message, const std::string& input) {
    if (message == std::string(kName) + " has no frames to play") {
        sim::Scenario read;
        try {
            read = sim::parseScenario(kName, input);
        } catch (const sim::ScenarioError& e) {
            finding("a scenario refused for playing no frame does not read", e.what());
        }
        if (read.frames != 0) {
            finding("a scenario that plays frames is refused for playing none",
                    std::to_string(read.frames) + " frames");
        }
        return;
    }
    const std::string prefix = std::string(kName) + ":";
    if (message.compare(0, prefix.size(), prefix) != 0) {
        finding("the error does not open with the file's name", message);
    }
    std::size_t at = prefix.size();
    std::uint64_t line = 0;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9' && line < (1ull << 40)) {
        line = line * 10 + static_cast<std::uint64_t>(message[at++] - '0');
    }
    if (line == 0 || message[prefix.size()] == '0') {
        finding("the error names no line, or line 0", message);
    }
    if (line > linesIn(input)) {
        finding("the error names a line past the end of the input", message);
    }
    if (message.compare(at, 2, ": ") != 0 || message.size() == at + 2) {
        finding("the error has no message after its line", message);
    }
    if (message.size() - at > kMaxMessage) {
        finding("the error is longer than any message should be", message);
    }
    for (const char c : message) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            finding("the error holds a control or non-ASCII byte", message);
        }
    }
}

bool sameValue(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
    }
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameEvent(const sim::Event& a, const sim::Event& b) {
    return a.kind == b.kind && a.number == b.number && sameValue(a.value, b.value) &&
           a.text == b.text && a.color == b.color && a.focus == b.focus && a.custom == b.custom;
}

void checkAccepted(const sim::Scenario& scenario, const std::string& input) {
    if (scenario.frames > sim::kScenarioMaxFrames || scenario.timeMs > sim::kScenarioMaxMs) {
        finding("an accepted scenario runs past the limits",
                std::to_string(scenario.frames) + " frames, " + std::to_string(scenario.timeMs) +
                    " ms");
    }
    int previous = 0;
    for (const sim::Event& e : scenario.events) {
        if (e.line <= previous || static_cast<std::uint64_t>(e.line) > linesIn(input)) {
            finding("an event's line is out of order or past the input",
                    std::to_string(e.line) + " after " + std::to_string(previous));
        }
        previous = e.line;
    }
    const std::string written = sim::scenarioText(scenario.events);
    sim::Scenario again;
    try {
        again = sim::parseScenarioFile(kName, written);
    } catch (const sim::ScenarioError& e) {
        finding("the events written out are refused", std::string(e.what()) + "\n" + written);
    }
    bool same = again.events.size() == scenario.events.size() && again.frames == scenario.frames &&
                again.timeMs == scenario.timeMs;
    for (std::size_t i = 0; same && i < again.events.size(); ++i) {
        same = sameEvent(again.events[i], scenario.events[i]);
    }
    if (!same) {
        finding("the events written out read back as other events", written);
    }
}

void printCounts() {
    std::fprintf(stderr, "scenarios read: %llu accepted, %llu refused\n", accepted, refused);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(printCounts);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    sim::Scenario scenario;
    try {
        scenario = sim::parseScenarioFile(kName, input);
    } catch (const sim::ScenarioError& e) {
        ++refused;
        checkError(e.what(), input);
        return 0;
    } catch (const std::exception& e) {
        finding("the reader failed with something other than a ScenarioError", e.what());
    } catch (...) {
        finding("the reader threw something that is not an exception", "");
    }
    ++accepted;
    checkAccepted(scenario, input);
    return 0;
}
