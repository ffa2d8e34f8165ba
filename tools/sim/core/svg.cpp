// Colors and text as SVG takes them, for the preview and the screen.
#include "core/svg.h"

namespace sim {

std::string hexColor(const Rgb& c) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (int channel : {c.red, c.green, c.blue}) {
        out += digits[(channel >> 4) & 15];
        out += digits[channel & 15];
    }
    return out;
}

std::string xmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace sim
