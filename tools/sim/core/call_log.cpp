// Reads a call log back into frames of calls, by the call formatter's own forms and table.
#include "call_log.h"
#include "text.h"

#include "files.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace calllog {

namespace {

// The whole of `text` as a number, in decimal.
template <typename Number>
bool number(std::string_view text, Number& value) {
    // The conversion stops at the first character it cannot use, so "12a" ends short of `end` and
    // fails. An empty text is refused first, as its start already equals its end.
    const char* end = text.data() + text.size();
    return !text.empty() && std::from_chars(text.data(), end, value).ptr == end;
}

// "frame 12 tick 3600200".
bool frameHeader(const std::string& line, Frame& frame) {
    // In the example " tick " is found at 8, so the index is the 2 characters from 6 and the tick
    // starts at 14. For "frame tick 5" the length wraps to a huge one, and "tick 5" is then
    // refused as a number.
    const std::size_t tick = line.find(" tick ");
    return line.rfind("frame ", 0) == 0 && tick != std::string::npos &&
           number(std::string_view(line).substr(6, tick - 6), frame.index) &&
           number(std::string_view(line).substr(tick + 6), frame.tick);
}

// "NAME(ARG, ARG) = ANSWER": the arguments split at the commas outside quoted texts.
bool parseCall(std::string_view text, Call& call) {
    const std::size_t open = text.find('(');
    if (open == 0 || open == std::string_view::npos) {
        return false;
    }
    call.name = std::string(text.substr(0, open));
    std::size_t at = open + 1;
    // An empty list is taken here because the loop below refuses an empty argument.
    if (at < text.size() && text[at] == ')') {
        ++at;
    } else {
        for (;;) {
            const std::size_t start = at;
            if (at < text.size() && text[at] == '"') {
                for (++at; at < text.size() && text[at] != '"'; ++at) {
                    // A backslash takes the next character with it, so an escaped quote does not
                    // end the text. If the closing quote is lacking, `at` runs past the end and
                    // the check below refuses the call.
                    at += text[at] == '\\' ? 1 : 0;
                }
                ++at;
            }
            while (at < text.size() && text[at] != ',' && text[at] != ')') {
                ++at;
            }
            if (at >= text.size() || at == start) {
                return false;
            }
            // From F("a, b", 3) = 1 this keeps "a, b" with its quotes, then 3; the comma inside
            // the quotes does not split.
            call.args.emplace_back(text.substr(start, at - start));
            if (text[at++] == ')') {
                break;
            }
            // Arguments are parted by a comma and exactly one blank; both are consumed here, so
            // the next one starts at `at`.
            if (at >= text.size() || text[at++] != ' ') {
                return false;
            }
        }
    }
    const std::string_view rest = text.substr(at);
    if (!rest.empty()) {
        // At least one character must follow " = ", so an empty answer can only mean that the call
        // gave none.
        if (rest.size() < 4 || rest.substr(0, 3) != " = ") {
            return false;
        }
        call.answer = std::string(rest.substr(3));
    }
    call.native = natives::findByName(call.name);
    return true;
}

// The argument `i` of a native call, if its row gives it the kind `kind`.
const std::string& typedArg(const Call& call, std::size_t i, char kind) {
    // The null test must come first, as the later ones read the row. The row holds one letter per
    // argument, and an argument beyond its end has no kind.
    if (call.native == nullptr || i >= call.args.size() || i >= std::strlen(call.native->args) ||
        call.native->args[i] != kind) {
        throw std::runtime_error(files::shown(call.name) + " has no argument " +
                                 std::to_string(i + 1) + " of the kind '" + kind + "'");
    }
    return call.args[i];
}

// Never returns, so the callers can use their value straight after the check.
[[noreturn]] void notOfItsKind(const Call& call, std::size_t i) {
    throw std::runtime_error(files::shown(call.name) + "'s argument " + std::to_string(i + 1) +
                             ", " + files::shown(call.args[i]) + ", is not of its kind");
}

}  // namespace

std::vector<Frame> read(std::istream& in) {
    std::vector<Frame> frames;
    std::string line;
    // Skipped lines count too, so the number in an error is the line's place in the log.
    for (std::size_t count = 1; std::getline(in, line); ++count) {
        auto unreadable = [&](const char* why) {
            // Shown cut short and printable: the line may be anything, of any length.
            throw std::runtime_error("line " + std::to_string(count) + " of the call log " + why +
                                     ": " + files::shown(line));
        };
        Frame header;
        if (line == "scriptRegister" || line.rfind('#', 0) == 0) {
            continue;
        }
        if (frameHeader(line, header)) {
            frames.push_back(header);
            continue;
        }
        // A fault line may start with two blanks as a call does, so it must be told apart before
        // the call parser sees it.
        const bool fault = line.rfind("  FAULT: ", 0) == 0 || line.rfind("CRASH: ", 0) == 0;
        if (!fault && line.rfind("  ", 0) != 0) {
            unreadable("is no line a host writes");
        }
        // Without a frame there is nothing for `back()` below to refer to. Notes and
        // scriptRegister were passed over earlier, so they may precede the first header.
        if (frames.empty()) {
            unreadable("comes before the first frame");
        }
        if (fault) {
            // "  FAULT: x" is kept as "FAULT: x"; a CRASH line has no indent to drop.
            frames.back().faults.push_back(line.substr(line[0] == ' ' ? 2 : 0));
            continue;
        }
        Call call;
        if (!parseCall(std::string_view(line).substr(2), call)) {
            unreadable("is no call as the call formatter writes it");
        }
        frames.back().calls.push_back(std::move(call));
    }
    return frames;
}

// The whole argument must be an integer: "3.0" stops at the point and throws.
std::int32_t integerArg(const Call& call, std::size_t i) {
    std::int32_t value = 0;
    if (!number(typedArg(call, i, 'i'), value)) {
        notOfItsKind(call, i);
    }
    return value;
}

float floatArg(const Call& call, std::size_t i) {
    float value = 0;
    if (!number(typedArg(call, i, 'f'), value)) {
        notOfItsKind(call, i);
    }
    return value;
}

// Returns the text without its quotes, where `args` keeps them.
std::string textArg(const Call& call, std::size_t i) {
    const std::optional<std::string> text = text::unquoted(typedArg(call, i, 's'));
    if (!text) {
        notOfItsKind(call, i);
    }
    return *text;
}

}  // namespace calllog
