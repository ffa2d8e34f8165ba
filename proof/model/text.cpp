// The text forms: numbers, bytes and their quoting, written once for every program here.
#include "text.h"

#include <charconv>

namespace text {

std::string floating(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string hex(unsigned long long value) {
    char buffer[24];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    return "0x" + std::string(buffer, end);
}

std::string escaped(std::string_view bytes, char quote, std::size_t limit) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        if (out.size() >= limit) {
            return out + "...";
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || (quote != '\0' && c == quote)) {
            out += '\\';
            out += c;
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

std::string quoted(std::string_view text) {
    return "\"" + escaped(text, '"') + "\"";
}

std::optional<std::string> unquoted(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return std::nullopt;
    }
    static const std::string_view digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '\\') {
            // quoted escapes a quote and every byte outside printable ASCII.
            if (c == '"' || c < 0x20 || c >= 0x7F) {
                return std::nullopt;
            }
            out += text[i];
        } else if (i + 2 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            out += text[++i];
        } else if (i + 4 < text.size() && text[i + 1] == 'x') {
            const std::size_t high = digits.find(text[i + 2]), low = digits.find(text[i + 3]);
            const auto byte = static_cast<unsigned>(high * 16 + low);
            if (high == std::string_view::npos || low == std::string_view::npos ||
                (byte >= 0x20 && byte < 0x7F)) {
                return std::nullopt;
            }
            out += static_cast<char>(byte);
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace text
