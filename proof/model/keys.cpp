// The table of named keys, made once.
#include "keys.h"

#include <cctype>
#include <iterator>

#include "text.h"

namespace keys {

const std::vector<Key>& named() {
    static const std::vector<Key> table = [] {
        std::vector<Key> out;
        for (int i = 1; i <= 24; ++i) {
            out.push_back({0x6F + i, "F" + std::to_string(i)});  // VK_F1 is 0x70
        }
        for (char c = 'A'; c <= 'Z'; ++c) {
            out.push_back({c, std::string(1, c)});
        }
        for (char c = '0'; c <= '9'; ++c) {
            out.push_back({c, std::string(1, c)});
        }
        const Key others[] = {
            {0x08, "BACK"},    {0x09, "TAB"},      {0x0D, "RETURN"}, {0x10, "SHIFT"},
            {0x11, "CONTROL"}, {0x12, "MENU"},     {0x13, "PAUSE"},  {0x1B, "ESCAPE"},
            {0x20, "SPACE"},   {0x21, "PRIOR"},    {0x22, "NEXT"},   {0x23, "END"},
            {0x24, "HOME"},    {0x25, "LEFT"},     {0x26, "UP"},     {0x27, "RIGHT"},
            {0x28, "DOWN"},    {0x2C, "SNAPSHOT"}, {0x2D, "INSERT"}, {0x2E, "DELETE"}};
        out.insert(out.end(), std::begin(others), std::end(others));
        return out;
    }();
    return table;
}

std::string nameOf(int code) {
    for (const Key& key : named()) {
        if (key.code == code) {
            return key.name;
        }
    }
    return text::hex(static_cast<unsigned>(code));
}

std::optional<int> codeOf(std::string_view name) {
    for (const Key& key : named()) {
        bool same = key.name.size() == name.size();
        for (std::size_t i = 0; same && i < name.size(); ++i) {
            same = std::toupper(static_cast<unsigned char>(name[i])) == key.name[i];
        }
        if (same) {
            return key.code;
        }
    }
    return std::nullopt;
}

}  // namespace keys
