// Prints the scenario reader's libFuzzer dictionary, made from the language's own table: its words,
// the bounds of its numbers, and the bytes its files are made of.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "call_text.h"
#include "command_line.h"
#include "core/format.h"
#include "core/scenario_language.h"

namespace {

const char kUsage[] =
    "usage: scenario_dict [OUT]\n"
    "Prints the scenario reader's libFuzzer dictionary, or writes it to OUT: every word of the\n"
    "scenario language's table, the bounds of its numbers, and the bytes its files are made of.\n";

class Dictionary {
public:
    void add(const std::string& bytes) {
        const std::string line = text::quoted(bytes);
        for (const std::string& known : lines_) {
            if (known == line) {
                return;
            }
        }
        lines_.push_back(line);
    }
    std::string text() const {
        std::string out =
            "# The scenario reader's words, for its fuzz target (libFuzzer dictionary), made from\n"
            "# the scenario language's table by scenario_dict.\n";
        for (const std::string& line : lines_) {
            out += line + "\n";
        }
        return out;
    }

private:
    std::vector<std::string> lines_;
};

std::string dictionary() {
    Dictionary d;
    // Each fixed word as a line holds it, with the spaces around it, and alone.
    for (const sim::Command& c : sim::scenarioCommands()) {
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            if (c.parts[i].word != nullptr) {
                const bool afterSlot = i > 0 && c.parts[i - 1].slot != nullptr;
                const bool more = i + 1 < c.parts.size();
                d.add((afterSlot ? " " : "") + std::string(c.parts[i].word) + (more ? " " : ""));
            }
        }
    }
    for (const std::string& word : sim::scenarioWords()) {
        d.add(word);
    }
    // Each count's bounds and the first number past them, in decimal and in hex.
    for (const sim::Command& c : sim::scenarioCommands()) {
        for (const sim::Part& part : c.parts) {
            if (part.slot == nullptr || part.slot->min == part.slot->max) {
                continue;
            }
            for (const std::uint64_t bound : {part.slot->min, part.slot->max, part.slot->max + 1}) {
                d.add(std::to_string(bound));
                d.add(text::hex(bound));
            }
        }
    }
    // The floats at the edges, and the bytes of a file: quotes, comments, line ends, tabs, a
    // byte-order mark, the hex prefix and a handle's top bit.
    for (const char* token : {"nan", "inf", "-inf", "-0", "1e-45", "3.4e38", "\"", "#", "\n",
                              "\r\n", "\t", "\xef\xbb\xbf", "0x", "0x80000000"}) {
        d.add(token);
    }
    return d.text();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "scenario_dict"};
    cli::describe(app, kUsage);
    std::string out;
    app.add_option("OUT", out, "the file to write (standard output if not given)")
        ->option_text(" ");
    if (const int status = cli::parse(app, argc, argv); status >= 0) {
        return status;
    }
    const std::string text = dictionary();
    if (out.empty()) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::ofstream file(out, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "scenario_dict: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
