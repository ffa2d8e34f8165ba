// What every program's command line shares: the help flags, and a count of frames or cycles.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace cli {

inline bool isHelp(const char* arg) {
    return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0;
}

// The first argument that reads as an option and is none of `known`, or nullptr: for programs whose
// options are -h, --help and those few, so that a stray one is named as such rather than taken for
// a bad or missing argument.
inline const char* strayOption(int argc, char** argv,
                               std::initializer_list<const char*> known = {}) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '-' || (argv[i][1] >= '0' && argv[i][1] <= '9')) {
            continue;
        }
        bool option = false;
        for (const char* name : known) {
            option = option || std::strcmp(argv[i], name) == 0;
        }
        if (!option) {
            return argv[i];
        }
    }
    return nullptr;
}

// A whole number in decimal digits and nothing else; false for anything strtoull would bend
// (a sign, spaces, a number past 64 bits).
inline bool parseCount(const char* text, std::uint64_t& value) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return *end == '\0' && errno == 0;
}

// The same, and no more than `max`.
inline bool parseCount(const char* text, std::uint64_t& value, std::uint64_t max) {
    return parseCount(text, value) && value <= max;
}

// The command line as a shell would take it back: the arguments in single quotes where they hold
// anything but letters, digits and -_./=:, so that a replay can be pasted as it is shown.
inline std::string commandText(int argc, char** argv) {
    std::string out;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        const bool plain = *arg != '\0' && std::strspn(arg,
                                                       "abcdefghijklmnopqrstuvwxyz"
                                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                       "0123456789-_./=:") == std::strlen(arg);
        out += i > 0 ? " " : "";
        if (plain) {
            out += arg;
            continue;
        }
        out += "'";
        for (const char* c = arg; *c != '\0'; ++c) {
            out += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
        }
        out += "'";
    }
    return out;
}

}  // namespace cli
