// The screen's artwork: embedded byte for byte, and filled as its markers say.
#include "core/artwork.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace {

TEST(SimArtwork, TheBuildEmbedsTheFileByteForByte) {
    std::ifstream in(VCC_SCREEN_ARTWORK, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << VCC_SCREEN_ARTWORK;
    std::ostringstream file;
    file << in.rdbuf();
    EXPECT_EQ(sim::screenArtwork(), file.str());
}

// The group g, seen or not: "[ID:CONTENT]" when seen, so that a test sees what it was given.
sim::ArtworkPieces group(bool shown) {
    sim::ArtworkPieces p;
    p.groups = {{"g", [shown](const std::string& id, const std::string& content) {
                     return shown ? "[" + id + ":" + content + "]" : std::string();
                 }}};
    return p;
}

TEST(SimArtwork, MarkersAreFilledAndNotesLeftOut) {
    struct Case {
        const char* what;
        const char* artwork;
        std::map<std::string, std::string> values;
        bool shown;  // whether the group g, if the artwork has it, is seen
        const char* filled;
    };
    const Case cases[] = {
        {"a value in an attribute and as a comment",
         "<x y=\"{a}\"><!--{a}--></x>\n",
         {{"a", "A"}},
         false,
         "<x y=\"A\">A</x>\n"},
        {"a note is left out with its line, whatever it holds",
         "<x y=\"{a}\"/>\n<!--# {b} and {show c} -->\n<y/>\n",
         {{"a", "A"}},
         false,
         "<x y=\"A\"/>\n<y/>\n"},
        {"a plain comment stays", "<!-- {a} -->\n", {{"a", "A"}}, false, "<!-- A -->\n"},
        {"a group with its content filled, and one with an id",
         "<!--{show g}-->{a}<!--{end}-->\n<!--{show #g}-->b<!--{end}-->\n",
         {{"a", "A"}},
         true,
         "[:A]\n[g:b]\n"},
        {"a group never seen takes its line with it",
         "<x/>\n<!--{show g}-->{a}<!--{end}-->\n<y/>\n",
         {{"a", "A"}},
         false,
         "<x/>\n<y/>\n"},
        {"so does a value that comes to nothing, on a line of its own",
         "<x/>\n<!--{a}-->\n<y><!--{a}--></y>\n",
         {{"a", ""}},
         false,
         "<x/>\n<y></y>\n"},
    };
    for (const Case& c : cases) {
        sim::ArtworkPieces p;
        p.values = c.values;
        if (std::string(c.artwork).find("<!--{show") != std::string::npos) {
            p.groups = group(c.shown).groups;
        }
        EXPECT_EQ(sim::fillArtwork(c.artwork, p), c.filled) << c.what;
    }
}

TEST(SimArtwork, AnArtworkThatDoesNotFitThePiecesIsRefused) {
    struct Case {
        const char* artwork;
        const char* message;
    };
    const Case cases[] = {
        {"{a}{empty}<!--{show g}-->{b}<!--{end}-->",
         "the artwork has {b}, which the screen does not fill"},
        {"{a}<!--{show g}-->x<!--{end}-->",
         "the screen fills {empty}, which the artwork does not have"},
        {"{a}{empty}<!--{show g}-->x", "the artwork's {show g} has no {end}"},
        {"{a}{empty}<!--{end}-->", "the artwork has an {end} with no {show} before it"},
        {"{a}{empty}<!--{show g}--><!--{show g}-->x<!--{end}--><!--{end}-->",
         "the artwork's {show g} is not a comment of its own outside any group"},
        {"{a}{empty}<!--{show g}-->x<!--{end}--><!--{a} -->",
         "the artwork's comment {a} holds more than its marker"},
        {"{a}{empty}<!--{show g}-->x<!--{end}-->{", "the artwork leaves a { open"},
        {"{a}{empty}<!--{show g}-->x<!--{end}--><!--# open", "the artwork leaves a note open"},
    };
    for (const Case& c : cases) {
        sim::ArtworkPieces p = group(true);
        p.values = {{"a", "A"}, {"empty", ""}};
        try {
            sim::fillArtwork(c.artwork, p);
            ADD_FAILURE() << c.artwork << ": filled, but must be refused";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.artwork;
        }
    }
}

}  // namespace
