// Keys by their Windows virtual-key codes and names (F12 is VK_F12, 0x7B): how scenarios name the
// keys they press, and how timelines, pictures and findings name a key the module polled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keys {

// Every key with a name: F1 to F24, A to Z, 0 to 9, and a few others by their Windows names
// without VK_ (SPACE, RETURN, ESCAPE...).
struct Key {
    int code;
    std::string name;
};
const std::vector<Key>& named();

// The key's name, or its code in hex for a key without one ("0xe8").
std::string nameOf(int code);
// The code of a named key, any case.
std::optional<int> codeOf(std::string_view name);

}  // namespace keys
