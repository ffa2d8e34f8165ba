// The screen picture's artwork, embedded by the build, and how a run's pieces are filled into it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sim {

// tools/sim/core/screen_artwork.svg as the build read it: everything of the screen that is the same
// in every run, with markers where a run's pieces go (the file's first note says how they read).
std::string_view screenArtwork();

// What a run fills the artwork with: the text for each {NAME}, and for each group seen only while
// NAME holds, the group made from its id ("" for none) and its content.
struct ArtworkPieces {
    using Group = std::function<std::string(const std::string& id, const std::string& content)>;
    std::map<std::string, std::string> values;
    std::map<std::string, Group> groups;
};

// The artwork with the pieces filled in and its notes left out; a marker comment on a line of its
// own that comes to nothing takes its line with it. Throws std::logic_error for an artwork that
// does not fit the pieces: a name with no piece, a piece with no place, a marker left open.
std::string fillArtwork(std::string_view artwork, const ArtworkPieces& pieces);

}  // namespace sim
