// The one table of the plug-in's natives by name and argument kinds, and the call formatter that
// every failure, log and report prints calls with.
#include "call_text.h"

#include <charconv>
#include <cstring>

#include "float_bits.h"

namespace natives {

namespace {

constexpr NativeInfo kNatives[] = {
    {hash::SET_TEXT_FONT, "SET_TEXT_FONT", "i", '-'},
    {hash::SET_TEXT_SCALE, "SET_TEXT_SCALE", "ff", '-'},
    {hash::SET_TEXT_COLOUR, "SET_TEXT_COLOUR", "iiii", '-'},
    {hash::SET_TEXT_WRAP, "SET_TEXT_WRAP", "ff", '-'},
    {hash::SET_TEXT_CENTRE, "SET_TEXT_CENTRE", "i", '-'},
    {hash::SET_TEXT_DROPSHADOW, "SET_TEXT_DROPSHADOW", "iiiii", '-'},
    {hash::SET_TEXT_EDGE, "SET_TEXT_EDGE", "iiiii", '-'},
    {hash::BEGIN_TEXT, "BEGIN_TEXT_COMMAND_DISPLAY_TEXT", "s", '-'},
    {hash::ADD_TEXT_COMPONENT, "ADD_TEXT_COMPONENT_SUBSTRING_PLAYER_NAME", "s", '-'},
    {hash::END_TEXT, "END_TEXT_COMMAND_DISPLAY_TEXT", "ffi", '-'},
    {hash::PLAYER_PED_ID, "PLAYER_PED_ID", "", 'i'},
    {hash::GET_ENTITY_SPEED, "GET_ENTITY_SPEED", "i", 'f'},
    {hash::IS_PED_IN_ANY_VEHICLE, "IS_PED_IN_ANY_VEHICLE", "ii", 'b'},
    {hash::GET_VEHICLE_PED_IS_USING, "GET_VEHICLE_PED_IS_USING", "i", 'i'},
    {hash::SET_PRIMARY, "SET_VEHICLE_CUSTOM_PRIMARY_COLOUR", "iiii", '-'},
    {hash::IS_PRIMARY_CUSTOM, "GET_IS_VEHICLE_PRIMARY_COLOUR_CUSTOM", "i", 'b'},
    {hash::SET_SECONDARY, "SET_VEHICLE_CUSTOM_SECONDARY_COLOUR", "iiii", '-'},
};

std::string slotInt(NativeSlot slot) {
    return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(slot)));
}

}  // namespace

const NativeInfo* find(NativeHash hash) {
    for (const NativeInfo& info : kNatives) {
        if (info.hash == hash) {
            return &info;
        }
    }
    return nullptr;
}

const NativeInfo* findByName(std::string_view name) {
    for (const NativeInfo& info : kNatives) {
        if (name == info.name) {
            return &info;
        }
    }
    return nullptr;
}

std::string floatText(float value) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string hexText(unsigned long long value) {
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

std::string callText(NativeHash hash, const NativeSlot* args, std::size_t count, const char* text) {
    const NativeInfo* info = find(hash);
    const std::size_t kinds = info != nullptr ? std::strlen(info->args) : 0;
    std::string line = info != nullptr ? std::string(info->name) : "native " + hexText(hash);
    line += "(";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            line += ", ";
        }
        const char kind = i < kinds ? info->args[i] : 'x';
        if (kind == 's') {
            line += args[i] == 0 ? "NULL" : quoted(text != nullptr ? text : "");
        } else if (kind == 'x' || (args[i] >> 32) != 0) {
            line += hexText(args[i]);
        } else if (kind == 'f') {
            line += floatText(slotFloat(args[i]));
        } else {
            line += slotInt(args[i]);
        }
    }
    return line + ")";
}

std::string answerText(NativeHash hash, NativeSlot result) {
    const NativeInfo* info = find(hash);
    if (info == nullptr) {
        return " = " + hexText(result);
    }
    switch (info->result) {
        case 'i':
            return " = " + slotInt(result);
        case 'b':
            return static_cast<std::uint32_t>(result) != 0 ? " = true" : " = false";
        case 'f':
            return " = " + floatText(slotFloat(result));
        default:
            return "";
    }
}

}  // namespace natives
