// Reads a scenario: one event a line, '#' starts a comment; any mistake names file and line.
#include "core/scenario.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

// Input quoted back in a message, safe to print: control and non-ASCII bytes as \xHH, a backslash
// doubled so that those read plainly, and cut after 40 characters.
std::string shown(const std::string& text) {
    // The limit is tested against the output, before each character is added, so an escape is
    // never split: 39 plain characters followed by a byte 0x0a give 43 characters, and the dots
    // come only if more input follows. Text that ends right at 40 is returned without dots.
    constexpr std::size_t kLimit = 40;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        if (out.size() >= kLimit) {
            return out + "...";
        }
        // char may be signed; without the cast a byte from 0x80 up could turn negative, escape the
        // range test and index digits wrongly.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte >= 0x7F) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

// A cursor over one line. The reading methods skip leading blanks and move pos_ past what they
// take, so the order of calls is the grammar of the line. Any mistake leaves through fail as an
// exception, so a caller never sees a half-read value.
class LineReader {
public:
    LineReader(const std::string& file, int line, const std::string& text)
        : file_(file), line_(line), text_(text) {}

    // Being noreturn lets callers drop the else path: code after a failed check runs only with
    // good input. The message reads like "name:12: missing tick".
    [[noreturn]] void fail(const std::string& what) const {
        throw ScenarioError(file_ + ":" + std::to_string(line_) + ": " + what);
    }

    // Not const, because it moves pos_ over blanks. word and quotedText rely on that: after a
    // false answer pos_ stands on the first character of the next item.
    bool atEnd() {
        skipSpace();
        return pos_ >= text_.size();
    }

    // Only a blank or tab ends a word, so a quote or '#' inside it would be kept. The result is
    // never empty, since a line with nothing left fails first.
    std::string word(const char* what) {
        if (atEnd()) {
            fail(std::string("missing ") + what);
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t') {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // There is no escape for a double quote, so the text cannot hold one; "" gives an empty
    // string. Anything straight after the closing quote is left for the next read, or for done to
    // refuse.
    std::string quotedText() {
        if (atEnd() || text_[pos_] != '"') {
            fail("missing text in double quotes");
        }
        const std::size_t close = text_.find('"', pos_ + 1);
        if (close == std::string::npos) {
            fail("text has no closing double quote");
        }
        // With the opening quote at 5 and the closing one at 8, this takes 8 - 5 - 1 = 2
        // characters from 6.
        std::string out = text_.substr(pos_ + 1, close - pos_ - 1);
        for (const char c : out) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes from 0x80 up pass, so UTF-8 text can be expected as it stands.
            if (byte < 0x20 || byte == 0x7F) {
                fail("text must not hold control characters, found '" + shown(std::string(1, c)) +
                     "'");
            }
        }
        pos_ = close + 1;
        return out;
    }

    std::uint64_t count(const char* what, std::uint64_t max) {
        return count(word(what), what, max);
    }

    // A whole number, decimal or 0x..., from a word already read.
    std::uint64_t count(const std::string& w, const char* what, std::uint64_t max) const {
        std::uint64_t value = 0;
        int base = 10;
        const char* first = w.data();
        // from_chars does not take the 0x prefix itself, so it is skipped here. A bare "0x" is too
        // short for this branch and is refused below, as decimal reading stops at the 'x'. A
        // leading zero does not mean octal: "010" is 10.
        if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
            base = 16;
            first += 2;
        }
        auto [end, error] = std::from_chars(first, w.data() + w.size(), value, base);
        // The end test refuses a number with a tail, such as "12ms". A sign is refused too, since
        // from_chars reads none for an unsigned type, and a value too big for 64 bits comes back
        // as an error, not wrapped.
        if (error != std::errc() || end != w.data() + w.size() || value > max) {
            fail(std::string(what) + " must be a whole number from 0 to " + std::to_string(max) +
                 ", not '" + shown(w) + "'");
        }
        return value;
    }

    float number(const char* what) {
        const std::string w = word(what);
        float value = 0;
        auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), value);
        // Only a well-formed number gets this message: "1e99" is out of range and read to its end,
        // while "1e99x" falls through to the check for malformed input.
        if (error == std::errc::result_out_of_range && end == w.data() + w.size()) {
            fail(std::string(what) + " '" + shown(w) +
                 "' is too large or too small for a float (about 1.4e-45 to 3.4e38)");
        }
        if (error != std::errc() || end != w.data() + w.size()) {
            fail(std::string(what) + " must be a number (or nan, inf, -inf), not '" + shown(w) +
                 "'");
        }
        return value;
    }

    // The expected word also serves as the name in word's message, so a line that stops early
    // reports "missing over".
    void keyword(const char* expected) {
        const std::string w = word(expected);
        if (w != expected) {
            fail(std::string("expected '") + expected + "', not '" + shown(w) + "'");
        }
    }

    void done() {
        if (!atEnd()) {
            fail("unexpected '" + shown(text_.substr(pos_)) + "' at the end of the line");
        }
    }

private:
    // Other white space, such as a stray carriage return, counts as part of a word and shows up
    // escaped in the message.
    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    // Held by reference, so the name must outlive the reader; the line itself is copied, which
    // lets a literal be passed for it.
    const std::string& file_;
    int line_;
    std::string text_;
    std::size_t pos_ = 0;
};

// What the reader follows from line to line: the cost so far on the player's clock, and the
// handles, which must stay apart.
struct Follow {
    FrameClock clock;
    // Both start at the world's own handles, so a ped handle equal to the car's starting one is
    // refused even if no line has set the car's. To swap the two, a scenario has to move one to a
    // third value first.
    std::uint64_t ped = World::kPed, vehicle = World::kVehicle;
};

// Adds what the event costs and refuses the scenario once it asks for more than its limits, for a
// run that would never end, or for two entities with one handle.
void follow(Scenario& scenario, Follow& state, const Event& e, const LineReader& in) {
    using K = Event::Kind;
    // A reference, so that an fps or step line goes on to set the cost of the run, ramp and frames
    // lines after it.
    FrameClock& clock = state.clock;
    if (e.kind == K::Fps) {
        clock.setFps(e.number);
    } else if (e.kind == K::Step) {
        clock.setStep(e.number);
    } else if (e.kind == K::Run || e.kind == K::Ramp) {
        // A duration of 0 needs no time to pass and is let through even at step 0.
        if (!clock.passesTime() && e.number > 0) {
            in.fail(
                "no time passes while frames take 0 ms (step 0), so this would never end: "
                "use frames, or a step above 0");
        }
        // The duration is turned into whole frames first, and the time added is what those frames
        // take on the clock, not the duration asked for. A ramp costs the same as a run of equal
        // length.
        const std::uint64_t frames = clock.framesFor(e.number);
        scenario.frames += frames;
        scenario.timeMs += clock.frames(frames);
    } else if (e.kind == K::Frames) {
        scenario.frames += e.number;
        scenario.timeMs += clock.frames(e.number);
    } else if (e.kind == K::PedHandle || e.kind == K::VehicleHandle) {
        const bool ped = e.kind == K::PedHandle;
        // Compared with the other entity's handle only: giving the player the handle it already
        // has is no mistake.
        if (e.number == (ped ? state.vehicle : state.ped)) {
            in.fail("handle " + formatHex(e.number) + " is the " + (ped ? "car's" : "player's") +
                    " already; the player and the car need handles of their own");
        }
        (ped ? state.ped : state.vehicle) = e.number;
    }
    // The totals run over the whole scenario and are checked after each event, so the line named
    // is the one that crosses the limit, even if it is short itself. Reaching a limit exactly is
    // allowed.
    if (scenario.timeMs > kScenarioMaxMs) {
        in.fail("the scenario runs for more than 1 hour of simulated time in all (at most " +
                std::to_string(kScenarioMaxMs) + " ms)");
    }
    if (scenario.frames > kScenarioMaxFrames) {
        in.fail("the scenario runs for more than " + std::to_string(kScenarioMaxFrames) +
                " frames in all");
    }
}

// Separate statements keep the reads in the order red, green, blue; as arguments of one call they
// could be evaluated in any order.
Rgb readColor(LineReader& in) {
    Rgb color;
    color.red = static_cast<int>(in.count("red", 255));
    color.green = static_cast<int>(in.count("green", 255));
    color.blue = static_cast<int>(in.count("blue", 255));
    return color;
}

// The first word picks the branch, which reads its operands from left to right and sets only the
// fields its kind uses. Totals and clashes between lines are left to follow.
Event readEvent(LineReader& in, int line) {
    Event e;
    e.line = line;
    const std::string command = in.word("command");
    using K = Event::Kind;
    if (command == "fps") {
        e.kind = K::Fps;
        e.number = in.count("frames per second", kScenarioMaxFps);
        // count checks only the upper bound, so 0 is refused here.
        if (e.number == 0) {
            in.fail("frames per second must be at least 1");
        }
    } else if (command == "step") {
        e.kind = K::Step;
        // 0 is accepted, unlike for fps; follow then refuses a run or ramp that needs time, while
        // frames still works.
        e.number = in.count("frame length in ms", kScenarioMaxStepMs);
    } else if (command == "tick") {
        e.kind = K::Tick;
        e.number = in.count("tick", 0xFFFFFFFFull);
    } else if (command == "press" || command == "release") {
        e.kind = command == "press" ? K::Press : K::Release;
        const std::string key = in.word("key");
        if (key != "F12") {
            in.fail("unknown key '" + shown(key) + "' (the game here has only F12)");
        }
    } else if (command == "focus") {
        e.kind = K::Focus;
        const std::string window = in.word("window");
        // The names are checked first, so the last arm of the choice below can only mean "none".
        // The answers of custom are handled the same way.
        if (window == "game" || window == "other" || window == "none") {
            e.focus = window == "game"    ? Focus::Game
                      : window == "other" ? Focus::Other
                                          : Focus::None;
        } else {
            in.fail("unknown window '" + shown(window) + "' (game, other, none)");
        }
    } else if (command == "enter" || command == "leave") {
        e.kind = command == "enter" ? K::Enter : K::Leave;
        in.keyword("vehicle");
    } else if (command == "custom") {
        e.kind = K::Custom;
        const std::string rule = in.word("answer");
        if (rule == "true" || rule == "false" || rule == "game") {
            e.custom = rule == "true"    ? CustomRule::True
                       : rule == "false" ? CustomRule::False
                                         : CustomRule::Game;
        } else {
            in.fail("unknown answer '" + shown(rule) + "' (true, false, game)");
        }
    } else if (command == "garbage") {
        // The word is either "vary" or already the number, which is why count also takes a word
        // that has been read: "garbage 0x10" gives Garbage with 16, "garbage vary 7" gives
        // GarbageVary with seed 7.
        const std::string pattern = in.word("upper half");
        e.kind = pattern == "vary" ? K::GarbageVary : K::Garbage;
        e.number = e.kind == K::Garbage ? in.count(pattern, "upper half", 0xFFFFFFFFull)
                                        : in.count("seed", 0xFFFFFFFFull);
    } else if (command == "handle") {
        const std::string whose = in.word("whose handle");
        if (whose == "ped" || whose == "vehicle") {
            e.kind = whose == "ped" ? K::PedHandle : K::VehicleHandle;
        } else {
            in.fail("unknown handle '" + shown(whose) + "' (ped, vehicle)");
        }
        e.number = in.count("handle", 0xFFFFFFFFull);
        if (e.number == 0) {
            in.fail("handle 0 means no entity at all: give one from 1 to 0xffffffff");
        }
    } else if (command == "speed") {
        e.kind = K::Speed;
        // No range check: negative values, nan and inf all pass.
        e.value = in.number("speed");
    } else if (command == "ramp") {
        e.kind = K::Ramp;
        // "ramp 30 over 2000" stores the target 30 in value and the 2000 ms in number.
        e.value = in.number("speed");
        in.keyword("over");
        e.number = in.count("duration in ms", kScenarioMaxMs);
        if (e.number == 0) {
            in.fail("a ramp needs a duration of at least 1 ms");
        }
    } else if (command == "run") {
        e.kind = K::Run;
        e.number = in.count("duration in ms", kScenarioMaxMs);
    } else if (command == "frames") {
        e.kind = K::Frames;
        e.number = in.count("frame count", kScenarioMaxFrames);
    } else if (command == "expect") {
        const std::string what = in.word("what to expect");
        if (what == "text") {
            e.kind = K::ExpectText;
            e.text = in.quotedText();
        } else if (what == "no") {
            e.kind = K::ExpectNoText;
            in.keyword("text");
        } else if (what == "primary" || what == "secondary") {
            e.kind = what == "primary" ? K::ExpectPrimary : K::ExpectSecondary;
            e.color = readColor(in);
        } else if (what == "repaints" || what == "messages") {
            e.kind = what == "repaints" ? K::ExpectRepaints : K::ExpectMessages;
            // 0 is valid here and expects that none came.
            e.number = in.count("count", kScenarioMaxFrames);
        } else {
            in.fail("cannot expect '" + shown(what) +
                    "' (text, no text, primary, secondary, repaints, messages)");
        }
    } else {
        in.fail("unknown command '" + shown(command) +
                "' (fps, step, tick, press, release, focus, enter, leave, handle, custom, "
                "garbage, speed, ramp, run, frames, expect)");
    }
    // One call for all commands: operands left over, as in "run 100 200", are refused here, so a
    // new branch needs no check of its own.
    in.done();
    return e;
}

}  // namespace

// Stops at the first mistake: the exception discards the events gathered so far, so a returned
// scenario has passed every check.
Scenario parseScenario(const std::string& name, const std::string& text) {
    Scenario scenario{name, {}};
    if (text.size() > kScenarioMaxBytes) {
        // Named at the line where the file grows past its limit.
        const auto before = text.begin() + static_cast<std::ptrdiff_t>(kScenarioMaxBytes);
        const int line = 1 + static_cast<int>(std::count(text.begin(), before, '\n'));
        LineReader(name, line, "")
            .fail("the scenario is larger than 1 MiB (at most " +
                  std::to_string(kScenarioMaxBytes) + " bytes)");
    }
    Follow state;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Files are read in binary, so CRLF line ends arrive here whole. Left in place, the '\r'
        // would stick to the last word and "fps 60" would fail as a number.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A '#' outside quotes starts a comment.
        bool inQuotes = false;
        // No blank is needed before the '#': "fps 60#x" becomes "fps 60". After an unclosed quote
        // a '#' stays in the line, and quotedText then reports the missing quote.
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                inQuotes = !inQuotes;
            } else if (line[i] == '#' && !inQuotes) {
                line.resize(i);
                break;
            }
        }
        LineReader in(name, number, line);
        // Blank and comment lines yield no event but still count in number, so messages match the
        // line numbers of the file.
        if (!in.atEnd()) {
            scenario.events.push_back(readEvent(in, number));
            follow(scenario, state, scenario.events.back(), in);
        }
    }
    return scenario;
}

Scenario loadScenario(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw ScenarioError(path + ": cannot open the scenario");
    }
    // One byte more than a scenario may hold is enough to refuse it, whatever the file's size.
    std::string text(kScenarioMaxBytes + 1, '\0');
    // Shrinks the buffer to what was read. A file over the limit fills it completely, one byte
    // past what parseScenario accepts, and is refused there with its line.
    text.resize(std::fread(&text[0], 1, text.size(), file));
    // A directory opens, but cannot be read.
    const bool unreadable = std::ferror(file) != 0;
    // The error flag is taken before this, since the stream must not be touched once closed;
    // closing before the throw keeps the handle from leaking.
    std::fclose(file);
    if (unreadable) {
        throw ScenarioError(path + ": cannot read the scenario");
    }
    // The path becomes the scenario's name, and so the prefix of each message about a line.
    return parseScenario(path, text);
}

}  // namespace sim
