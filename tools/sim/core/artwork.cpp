// Fills the screen's artwork with a run's pieces: its {NAME} markers, its groups and its notes.
#include "core/artwork.h"

#include <set>
#include <stdexcept>

namespace sim {

namespace {

// Scans the artwork once from left to right, copying plain text and replacing each marker as it is
// met; a group's content is read by one nested call that moves the same position on. Each name
// looked up goes into `used_`, so that after the scan a piece that no marker asked for can be
// reported. An object serves for one fill, since `used_` is not cleared.
class Filler {
public:
    Filler(std::string_view artwork, const ArtworkPieces& pieces)
        : art_(artwork), pieces_(pieces) {}

    std::string fill() {
        std::size_t at = 0;
        std::string out = fill(at, nullptr);
        // Only now has the whole artwork been read, so a name not in `used_` has no marker in it.
        for (const auto& [name, value] : pieces_.values) {
            unused(name);
        }
        for (const auto& [name, group] : pieces_.groups) {
            unused(name);
        }
        return out;
    }

private:
    // Reads from `at` to the end, or, within the group `group`, to its {end}, and moves `at` past
    // what it read.
    std::string fill(std::size_t& at, const std::string* group) {
        std::string out;
        for (;;) {
            const std::size_t brace = art_.find('{', at);
            const std::size_t note = art_.find("<!--#", at);
            // A failed find gives npos, the largest value, so this picks whichever comes first and
            // is false when neither is left. Braces inside a note are skipped with it.
            if (note < brace) {
                const std::size_t end = art_.find("-->", note);
                if (end == std::string_view::npos) {
                    throw std::logic_error("the artwork leaves a note open");
                }
                out += art_.substr(at, note - at);
                at = end + 3;
                skipLine(note, at);
                continue;
            }
            if (brace == std::string_view::npos) {
                if (group != nullptr) {
                    throw std::logic_error("the artwork's {show " + *group + "} has no {end}");
                }
                out += art_.substr(at);
                at = art_.size();
                return out;
            }
            // The marker's own "<!--" must not be copied, so the text before it ends at `from`.
            // The test for 4 keeps the subtraction from wrapping at the artwork's start.
            const bool comment = brace >= 4 && art_.substr(brace - 4, 4) == "<!--";
            const std::size_t from = comment ? brace - 4 : brace;
            const std::size_t close = art_.find('}', brace);
            if (close == std::string_view::npos) {
                throw std::logic_error("the artwork leaves a { open");
            }
            const std::string marker(art_.substr(brace + 1, close - brace - 1));
            out += art_.substr(at, from - at);
            at = close + 1;
            if (comment) {
                if (art_.substr(at, 3) != "-->") {
                    throw std::logic_error("the artwork's comment {" + marker +
                                           "} holds more than its marker");
                }
                at += 3;
            }
            if (marker == "end") {
                if (group == nullptr || !comment) {
                    throw std::logic_error("the artwork has an {end} with no {show} before it");
                }
                // `at` is now past the {end} comment, and the outer call goes on from there.
                return out;
            }
            std::string piece;
            if (marker.rfind("show ", 0) == 0) {
                // Refusing a group within a group keeps the nesting to one level.
                if (group != nullptr || !comment) {
                    throw std::logic_error("the artwork's {" + marker +
                                           "} is not a comment of its own outside any group");
                }
                // "show #NAME" gives both name and id "NAME"; "show NAME" leaves the id empty.
                std::string name = marker.substr(5), id;
                if (!name.empty() && name[0] == '#') {
                    name.erase(0, 1);
                    id = name;
                }
                // The content is filled before the group decides what to make of it, so its names
                // count as used even if the group comes to nothing.
                const std::string content = fill(at, &name);
                piece = find(pieces_.groups, name)(id, content);
            } else {
                piece = find(pieces_.values, marker);
            }
            // The piece is not scanned again: a brace in a run's text comes out as it stands.
            out += piece;
            if (piece.empty() && comment) {
                skipLine(from, at);
            }
        }
    }

    // After a marker comment from `from` to `at` that came to nothing: the end of its line too, if
    // it had the line to itself.
    void skipLine(std::size_t from, std::size_t& at) const {
        // With X empty, "a\n<!--{X}-->\nb" becomes "a\nb": the line break before the marker was
        // copied, the one after it is passed over. An indented marker keeps its line.
        if ((from == 0 || art_[from - 1] == '\n') && at < art_.size() && art_[at] == '\n') {
            ++at;
        }
    }

    template <typename Map>
    const typename Map::mapped_type& find(const Map& map, const std::string& name) {
        const auto it = map.find(name);
        if (it == map.end()) {
            throw std::logic_error("the artwork has {" + name +
                                   "}, which the screen does not fill");
        }
        used_.insert(name);
        return it->second;
    }

    void unused(const std::string& name) const {
        if (used_.count(name) == 0) {
            throw std::logic_error("the screen fills {" + name +
                                   "}, which the artwork does not have");
        }
    }

    std::string_view art_;
    const ArtworkPieces& pieces_;
    std::set<std::string> used_;
};

}  // namespace

std::string fillArtwork(std::string_view artwork, const ArtworkPieces& pieces) {
    return Filler(artwork, pieces).fill();
}

}  // namespace sim
