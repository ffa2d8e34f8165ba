// Reads a scenario: one event a line, '#' starts a comment; any mistake names file and line.
#include "core/scenario.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

class LineReader {
public:
    LineReader(const std::string& file, int line, const std::string& text)
        : file_(file), line_(line), text_(text) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw ScenarioError(file_ + ":" + std::to_string(line_) + ": " + what);
    }

    bool atEnd() {
        skipSpace();
        return pos_ >= text_.size();
    }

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

    std::string quotedText() {
        if (atEnd() || text_[pos_] != '"') {
            fail("missing text in double quotes");
        }
        const std::size_t close = text_.find('"', pos_ + 1);
        if (close == std::string::npos) {
            fail("text has no closing double quote");
        }
        std::string out = text_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
        return out;
    }

    std::uint64_t count(const char* what, std::uint64_t max) {
        const std::string w = word(what);
        std::uint64_t value = 0;
        int base = 10;
        const char* first = w.data();
        if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
            base = 16;
            first += 2;
        }
        auto [end, error] = std::from_chars(first, w.data() + w.size(), value, base);
        if (error != std::errc() || end != w.data() + w.size() || value > max) {
            fail(std::string(what) + " must be a whole number from 0 to " + std::to_string(max) +
                 ", not '" + w + "'");
        }
        return value;
    }

    float number(const char* what) {
        const std::string w = word(what);
        float value = 0;
        auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (error != std::errc() || end != w.data() + w.size()) {
            fail(std::string(what) + " must be a number (or nan, inf, -inf), not '" + w + "'");
        }
        return value;
    }

    void keyword(const char* expected) {
        const std::string w = word(expected);
        if (w != expected) {
            fail(std::string("expected '") + expected + "', not '" + w + "'");
        }
    }

    void done() {
        if (!atEnd()) {
            fail("unexpected '" + text_.substr(pos_) + "' at the end of the line");
        }
    }

private:
    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }

    const std::string& file_;
    int line_;
    std::string text_;
    std::size_t pos_ = 0;
};

constexpr std::uint64_t kMaxMs = 24ull * 3600 * 1000;  // a day of frames is plenty

Rgb readColor(LineReader& in) {
    Rgb color;
    color.red = static_cast<int>(in.count("red", 255));
    color.green = static_cast<int>(in.count("green", 255));
    color.blue = static_cast<int>(in.count("blue", 255));
    return color;
}

Event readEvent(LineReader& in, int line) {
    Event e;
    e.line = line;
    const std::string command = in.word("command");
    using K = Event::Kind;
    if (command == "fps") {
        e.kind = K::Fps;
        e.number = in.count("frames per second", 1000);
        if (e.number == 0) {
            in.fail("frames per second must be at least 1");
        }
    } else if (command == "tick") {
        e.kind = K::Tick;
        e.number = in.count("tick", 0xFFFFFFFFull);
    } else if (command == "press" || command == "release") {
        e.kind = command == "press" ? K::Press : K::Release;
        const std::string key = in.word("key");
        if (key != "F12") {
            in.fail("unknown key '" + key + "' (the game here has only F12)");
        }
    } else if (command == "focus") {
        e.kind = K::Focus;
        const std::string window = in.word("window");
        if (window == "game" || window == "other" || window == "none") {
            e.focus = window == "game"    ? Focus::Game
                      : window == "other" ? Focus::Other
                                          : Focus::None;
        } else {
            in.fail("unknown window '" + window + "' (game, other, none)");
        }
    } else if (command == "enter" || command == "leave") {
        e.kind = command == "enter" ? K::Enter : K::Leave;
        in.keyword("vehicle");
    } else if (command == "speed") {
        e.kind = K::Speed;
        e.value = in.number("speed");
    } else if (command == "ramp") {
        e.kind = K::Ramp;
        e.value = in.number("speed");
        in.keyword("over");
        e.number = in.count("duration in ms", kMaxMs);
        if (e.number == 0) {
            in.fail("a ramp needs a duration of at least 1 ms");
        }
    } else if (command == "run") {
        e.kind = K::Run;
        e.number = in.count("duration in ms", kMaxMs);
    } else if (command == "frames") {
        e.kind = K::Frames;
        e.number = in.count("frame count", kMaxMs);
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
            e.number = in.count("count", kMaxMs);
        } else {
            in.fail("cannot expect '" + what +
                    "' (text, no text, primary, secondary, repaints, messages)");
        }
    } else {
        in.fail(
            "unknown command '" + command +
            "' (fps, tick, press, release, focus, enter, leave, speed, ramp, run, frames, expect)");
    }
    in.done();
    return e;
}

}  // namespace

Scenario parseScenario(const std::string& name, const std::string& text) {
    Scenario scenario{name, {}};
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A '#' outside quotes starts a comment.
        bool inQuotes = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                inQuotes = !inQuotes;
            } else if (line[i] == '#' && !inQuotes) {
                line.resize(i);
                break;
            }
        }
        LineReader in(name, number, line);
        if (!in.atEnd()) {
            scenario.events.push_back(readEvent(in, number));
        }
    }
    return scenario;
}

Scenario loadScenario(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw ScenarioError(path + ": cannot open the scenario");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parseScenario(path, text.str());
}

}  // namespace sim
