// The text forms every program here writes numbers, bytes and counts in, the proof's findings and
// the tools' logs, timelines and messages alike, so that a value reads the same wherever it shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// "0x" and lowercase hexadecimal digits.
std::string hex(unsigned long long value);
// The shortest text that reads back as the same float.
std::string floating(float value);

// Bytes in printable ASCII that read back without doubt: a backslash doubled, `quote` (if given)
// after a backslash, and each byte outside printable ASCII as \xHH. Past `limit` characters the
// rest is cut off, and "..." says so. Every tool that shows bytes it was given shows them so.
std::string escaped(std::string_view bytes, char quote = '\0',
                    std::size_t limit = std::string_view::npos);

// A text in double quotes, escaped as above.
std::string quoted(std::string_view text);
// The text that quoted made `text` of; nothing for what quoted never writes.
std::optional<std::string> unquoted(std::string_view text);

// "1 frame", "2 frames": the noun takes an "s" unless the count is 1.
inline std::string countOf(unsigned long long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "1 jump back", "2 jumps back": for a noun whose plural is not made that way.
inline std::string countOf(unsigned long long count, const std::string& one,
                           const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace text
