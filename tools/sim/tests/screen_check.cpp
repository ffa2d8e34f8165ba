// vcc_screen_check: what the player sees of a run, against the call log of the same run.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"
#include "core/call_log.h"
#include "core/world.h"
#include "files.h"
#include "pugixml.hpp"

namespace {

// The most a picture may hold, and the most of a call log that is read: a drive's log is a few
// megabytes.
constexpr std::size_t kPictureMaxBytes = 204800;
constexpr std::size_t kLogMaxBytes = 64 << 20;

// An animated value's steps: from each time in the loop (ms) on, a value.
struct Step {
    std::uint64_t ms;
    std::string value;
    bool operator==(const Step& o) const { return ms == o.ms && value == o.value; }
};
using Steps = std::vector<Step>;

std::string lineOf(const Steps& steps, std::size_t i) {
    return i < steps.size() ? fmt::format("{} {}", steps[i].ms, files::shown(steps[i].value)) : "";
}

class Check {
public:
    explicit Check(std::string name) : name_(std::move(name)) {}
    void bad(const std::string& what) {
        std::fprintf(stderr, "screen (%s): %s\n", name_.c_str(), what.c_str());
        failed_ = true;
    }
    // Two lists of steps that must be the same, and if not, where they first differ.
    void same(const Steps& run, const Steps& picture, const std::string& what) {
        if (run == picture) {
            return;
        }
        std::size_t i = 0;
        while (i < run.size() && i < picture.size() && run[i] == picture[i]) {
            ++i;
        }
        bad(fmt::format("{}; the first difference:\n  the run: [{}], the picture: [{}]", what,
                        lineOf(run, i), lineOf(picture, i)));
    }
    bool failed() const { return failed_; }

private:
    std::string name_;
    bool failed_ = false;
};

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, at);) {
        out.push_back(part);
    }
    return out;
}

using Node = pugi::xml_node;

// An element's name without its namespace prefix, as XPath's local-name() gives it.
std::string localName(const Node& e) {
    const std::string name = e.name();
    return name.substr(name.find(':') + 1);
}

std::string attributeOr(const Node& e, const char* name, const std::string& none) {
    const pugi::xml_attribute value = e.attribute(name);
    return value ? value.value() : none;
}

// Every piece of text inside the element, in document order.
std::string textOf(const Node& e) {
    std::string text;
    for (const Node& child : e.children()) {
        text += child.type() == pugi::node_element ? textOf(child) : std::string(child.value());
    }
    return text;
}

// Every element from `e` down, in document order, that `pick` picks, added to `out`.
template <typename Pick>
void collect(const Node& e, Pick pick, std::vector<Node>& out) {
    if (pick(e)) {
        out.push_back(e);
    }
    for (const Node& child : e.children()) {
        if (child.type() == pugi::node_element) {
            collect(child, pick, out);
        }
    }
}

template <typename Pick>
std::vector<Node> elements(const Node& root, Pick pick) {
    std::vector<Node> found;
    collect(root, pick, found);
    return found;
}

// The picture's groups, and their animations' steps in milliseconds of the loop.
class Picture {
public:
    Picture(const Node& root, std::uint64_t loopMs) : root_(root), loopMs_(loopMs) {}

    // The element with the id, or a null node.
    Node byId(const std::string& id) const {
        const std::vector<Node> found =
            elements(root_, [&](const Node& e) { return attributeOr(e, "id", "") == id; });
        return found.empty() ? Node() : found[0];
    }

    // The steps of the group's first animation, each key time turned back into milliseconds; or
    // its `attribute` from the start if it has none.
    Steps steps(const Node& group, const char* attribute, Check& check) const {
        for (const Node& child : group.children()) {
            if (localName(child) != "animate") {
                continue;
            }
            const std::vector<std::string> values = split(attributeOr(child, "values", ""), ';');
            const std::vector<std::string> times = split(attributeOr(child, "keyTimes", ""), ';');
            if (values.size() != times.size()) {
                check.bad("an animation's values and keyTimes differ in number");
                return {};
            }
            Steps out;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const double t = std::strtod(times[i].c_str(), nullptr);
                out.push_back({static_cast<std::uint64_t>(t * static_cast<double>(loopMs_) + 0.5),
                               values[i]});
            }
            return out;
        }
        return {{0, attributeOr(group, attribute, "")}};
    }

    // A group shown while something holds: hidden throughout if the picture has none.
    Steps visibility(const Node& group, Check& check) const {
        return !group ? Steps{{0, "hidden"}} : steps(group, "visibility", check);
    }

    // The groups that hold a text element reading `text`.
    std::vector<Node> groupsWithText(const std::string& text) const {
        return elements(root_, [&](const Node& e) {
            if (localName(e) != "g") {
                return false;
            }
            for (const Node& child : e.children()) {
                if (localName(child) == "text" && textOf(child) == text) {
                    return true;
                }
            }
            return false;
        });
    }

private:
    Node root_;
    std::uint64_t loopMs_;
};

// What the log says of one frame: when in the run, and what the module was told of the window
// in front, if it asked: "none", "other" (a window of another process than its own) or "game".
struct LoggedFrame {
    std::uint64_t ms;
    std::optional<std::string> told;
    const calllog::Frame* frame;
};

std::vector<LoggedFrame> frameTimes(const std::vector<calllog::Frame>& frames) {
    std::vector<LoggedFrame> out;
    for (const calllog::Frame& f : frames) {
        // Time in the run is the tick since the first frame: the drives checked have no tick jumps.
        LoggedFrame here{static_cast<std::uint32_t>(f.tick - frames[0].tick), std::nullopt, &f};
        std::optional<std::string> window;
        std::string pid, current;
        for (const calllog::Call& c : f.calls) {
            if (c.name == "GetForegroundWindow") {
                window = c.answer;
            } else if (c.name == "GetWindowThreadProcessId") {
                const std::size_t at = c.answer.find(", pid ");
                pid = at == std::string::npos ? "" : c.answer.substr(at + 6);
            } else if (c.name == "GetCurrentProcessId") {
                current = c.answer;
            }
        }
        if (window) {
            here.told = *window == "NULL"                ? "none"
                        : !pid.empty() && pid == current ? "game"
                                                         : "other";
        }
        out.push_back(here);
    }
    return out;
}

// Where `holds` changes over the frames, as steps of "visible" and "hidden", from the first frame.
template <typename Holds>
Steps changes(const std::vector<LoggedFrame>& frames, Holds holds) {
    Steps out;
    for (const LoggedFrame& f : frames) {
        const std::string value = holds(f) ? "visible" : "hidden";
        if (out.empty() || out.back().value != value) {
            out.push_back({f.ms, value});
        }
    }
    return out;
}

std::string hex(const Rgb& c) {
    return fmt::format("#{:02x}{:02x}{:02x}", c.red, c.green, c.blue);
}

// A color from the stock color on: each call of `native` at its frame's time.
Steps repaints(const std::vector<LoggedFrame>& frames, const std::string& native,
               const Rgb& stock) {
    Steps out{{0, hex(stock)}};
    for (const LoggedFrame& f : frames) {
        for (const calllog::Call& c : f.frame->calls) {
            if (c.name == native) {
                out.push_back({f.ms, hex({calllog::integerArg(c, 1), calllog::integerArg(c, 2),
                                          calllog::integerArg(c, 3)})});
            }
        }
    }
    return out;
}

// The value of a step list at `ms`: the last step's at or before it ("hidden" before the first).
std::string valueAt(const Steps& steps, std::uint64_t ms) {
    std::string value = "hidden";
    for (const Step& s : steps) {
        value = s.ms <= ms ? s.value : value;
    }
    return value;
}

// Where any of the groups is visible, as steps: the one group's own, or where their union changes.
Steps anyVisible(const std::vector<Steps>& groups) {
    if (groups.size() == 1) {
        return groups[0];
    }
    std::set<std::uint64_t> times;
    for (const Steps& g : groups) {
        for (const Step& s : g) {
            times.insert(s.ms);
        }
    }
    Steps out;
    for (std::uint64_t t : times) {
        const bool visible = std::any_of(groups.begin(), groups.end(), [t](const Steps& g) {
            return valueAt(g, t) == "visible";
        });
        const std::string value = visible ? "visible" : "hidden";
        if (out.empty() || out.back().value != value) {
            out.push_back({t, value});
        }
    }
    return out;
}

// 16:9, not too large, and playing wherever images play: no script, no style sheet, nothing
// outside the file.
void checkFile(const std::string& svg, const Node& root, Check& check) {
    if (svg.size() >= kPictureMaxBytes) {
        check.bad(fmt::format("{} bytes, more than 200 KB", svg.size()));
    }
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"width", "960"},
                                      {"height", "540"},
                                      {"viewBox", "0 0 960 540"}}) {
        if (localName(root) != "svg" || attributeOr(root, name, "") != value) {
            check.bad(fmt::format("the root element lacks {}=\"{}\"", name, value));
        }
    }
    const std::regex outside(R"(<script|<style|@keyframes|<foreignObject|href="[^#]|url\([^#])",
                             std::regex::icase);
    if (std::regex_search(svg, outside)) {
        check.bad("holds a script, a style sheet or a reference outside the file");
    }
}

// Every animation steps discretely and loops on one clock, as long as the run's frames at 60 fps.
// Returns that clock's length and how many animations there are.
std::pair<std::uint64_t, std::size_t> checkClock(const Node& root, std::size_t frames,
                                                 Check& check) {
    const std::vector<Node> animations = elements(root, [](const Node& e) {
        return localName(e) == "animate" || localName(e) == "animateTransform";
    });
    const std::vector<Node> timed =
        elements(root, [](const Node& e) { return static_cast<bool>(e.attribute("dur")); });
    if (animations.empty()) {
        check.bad("no animation");
    }
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"calcMode", "discrete"},
                                      {"repeatCount", "indefinite"}}) {
        if (std::any_of(animations.begin(), animations.end(),
                        [&](const Node& a) { return attributeOr(a, name, "") != value; })) {
            check.bad(fmt::format("not every animation has {}=\"{}\"", name, value));
        }
    }
    std::set<std::string> durations;
    for (const Node& e : timed) {
        durations.insert(e.attribute("dur").value());
    }
    std::uint64_t loopMs = 0;
    const std::string dur = durations.empty() ? "" : *durations.begin();
    const char* digitsEnd = dur.data() + dur.size() - std::min<std::size_t>(dur.size(), 2);
    if (durations.size() > 1) {
        check.bad(fmt::format("the animations loop on {} different clocks", durations.size()));
    } else if (dur.size() < 3 || dur.compare(dur.size() - 2, 2, "ms") != 0 ||
               std::from_chars(dur.data(), digitsEnd, loopMs).ptr != digitsEnd) {
        check.bad("no loop of whole milliseconds: dur=\"" + files::shown(dur) + "\"");
    }
    const std::uint64_t runMs = frames * 1000 / 60;
    if (loopMs != runMs) {
        check.bad(fmt::format("the loop lasts {} ms, but the run's {} frames last {} ms", loopMs,
                              frames, runMs));
    }
    return {loopMs, animations.size()};
}

// The car's colors: the stock color, then each repaint at its frame's time.
void checkColors(const std::vector<LoggedFrame>& frames, const Picture& picture,
                 std::uint64_t minRepaints, Check& check) {
    const sim::World stock;
    const Steps primary = repaints(frames, "SET_VEHICLE_CUSTOM_PRIMARY_COLOUR", stock.primary);
    const Steps secondary =
        repaints(frames, "SET_VEHICLE_CUSTOM_SECONDARY_COLOUR", stock.secondary);
    for (const auto& [part, run] :
         {std::pair<const char*, const Steps&>{"primary", primary}, {"secondary", secondary}}) {
        const Node group = picture.byId(part);
        if (!group) {
            check.bad(fmt::format("no group with the id {}", part));
            continue;
        }
        check.same(run, picture.steps(group, "fill", check),
                   fmt::format("the {} color's steps are not the run's repaints", part));
    }
    if (primary.size() - 1 <= minRepaints) {
        check.bad(fmt::format("fewer than {} repaints in the log: too few to show anything",
                              minRepaints));
    }
}

// The texts a frame's calls drew.
std::set<std::string> textsDrawn(const LoggedFrame& f) {
    std::set<std::string> texts;
    for (const calllog::Call& c : f.frame->calls) {
        if (c.name == "ADD_TEXT_COMPONENT_SUBSTRING_PLAYER_NAME") {
            texts.insert(calllog::textArg(c, 0));
        }
    }
    return texts;
}

// The messages, "on" and "off": each shown exactly in the frames that drew it.
void checkMessages(const std::vector<LoggedFrame>& frames, const Picture& picture, Check& check) {
    std::set<std::string> messages;
    for (const LoggedFrame& f : frames) {
        const std::set<std::string> texts = textsDrawn(f);
        messages.insert(texts.begin(), texts.end());
    }
    if (messages.size() != 2) {
        check.bad(fmt::format("the log draws {} different messages, expected on and off",
                              messages.size()));
    }
    for (const std::string& message : messages) {
        const Steps run =
            changes(frames, [&](const LoggedFrame& f) { return textsDrawn(f).count(message) > 0; });
        std::vector<Steps> shown;
        for (const Node& group : picture.groupsWithText(message)) {
            shown.push_back(picture.visibility(group, check));
        }
        check.same(
            run, shown.empty() ? Steps{{0, "hidden"}} : anyVisible(shown),
            "\"" + files::shown(message) + "\" does not show in exactly the frames that drew it");
    }
}

// The window in front: the key drawn as ignored exactly in the frames told that another window,
// or none, was in front; in each frame that asked, the picture of that window shown exactly when
// the module was told of it. Returns how many frames were told of another window, and of none.
std::pair<std::size_t, std::size_t> checkWindow(const std::vector<LoggedFrame>& frames,
                                                const Picture& picture, Check& check) {
    check.same(changes(frames, [](const LoggedFrame& f) { return f.told && *f.told != "game"; }),
               picture.visibility(picture.byId("key-ignored"), check),
               "the key is not drawn as ignored in exactly the frames told the game is not in "
               "front");
    std::size_t told[2] = {0, 0};
    const char* const kinds[2] = {"other", "none"};
    for (int k = 0; k < 2; ++k) {
        const Steps shown =
            picture.visibility(picture.byId(std::string("focus-") + kinds[k]), check);
        bool reported = false;
        for (const LoggedFrame& f : frames) {
            if (!f.told) {
                continue;
            }
            told[k] += *f.told == kinds[k];
            const std::string value = valueAt(shown, f.ms);
            if (!reported && (value == "visible") != (*f.told == kinds[k])) {
                check.bad(fmt::format(
                    "the picture of the window in front ({}) is not what the module was told:\n"
                    "  the frame at {} ms was told \"{}\", but the picture has it {}",
                    kinds[k], f.ms, *f.told, value));
                reported = true;
            }
        }
    }
    return {told[0], told[1]};
}

struct Options {
    std::string log, svg, away, minRepaintsText;
    std::uint64_t minRepaints = 0;
};

// The file's bytes, if it can be read and holds no more than `limit`; or the check's finding.
std::optional<std::string> readInput(const std::string& path, std::size_t limit,
                                     const char* largeWhat, Check& check) {
    std::string text;
    switch (files::readAtMost(path, limit, text)) {
        case files::Read::ok:
            return text;
        case files::Read::tooLarge:
            check.bad(fmt::format("{} is {}", path, largeWhat));
            return std::nullopt;
        case files::Read::cannotOpen:
        case files::Read::cannotRead:
            break;
    }
    check.bad("cannot read " + path);
    return std::nullopt;
}

int checkScreen(const Options& o) {
    Check check(o.svg);
    const std::optional<std::string> logText =
        readInput(o.log, kLogMaxBytes, "more than 64 MB, more than a run's call log", check);
    if (!logText) {
        return 1;
    }
    // One byte past the limit is read, for checkFile to refuse.
    const std::optional<std::string> svgText =
        readInput(o.svg, kPictureMaxBytes, "more than 200 KB", check);
    if (!svgText) {
        return 1;
    }
    const std::string& svg = *svgText;
    std::vector<calllog::Frame> logged;
    try {
        std::istringstream logFile(*logText);
        logged = calllog::read(logFile);
    } catch (const std::runtime_error& e) {
        check.bad(std::string("not what a run writes: ") + e.what());
        return 1;
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(svg.data(), svg.size(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed) {
        check.bad(fmt::format("not XML: {} at byte {}", parsed.description(), parsed.offset));
        return 1;
    }
    // One root element and no document type, whose entities no picture here uses. (Text beside
    // the root pugixml drops; xmllint, in the picture tests, refuses it.)
    std::size_t roots = 0;
    for (const Node& top : document.children()) {
        roots += top.type() == pugi::node_element;
        if (top.type() == pugi::node_doctype) {
            check.bad("not a picture as a run writes it: a document type");
            return 1;
        }
    }
    if (roots != 1) {
        check.bad(fmt::format("not XML: {} root elements", roots));
        return 1;
    }
    const Node root = document.document_element();
    if (logged.empty()) {
        check.bad(o.log + " has no frame");
        return 1;
    }
    checkFile(svg, root, check);
    const auto [loopMs, animations] = checkClock(root, logged.size(), check);
    const Picture picture(root, loopMs);
    const std::vector<LoggedFrame> frames = frameTimes(logged);
    checkColors(frames, picture, o.minRepaints, check);
    checkMessages(frames, picture, check);
    const auto [other, none] = checkWindow(frames, picture, check);
    if (o.away == "never" && other + none > 0) {
        check.bad(
            fmt::format("the drive has the game out of front in {} + {} frames", other, none));
    }
    if (o.away == "both" && (other == 0 || none == 0)) {
        check.bad(fmt::format(
            "the module was told another window was in front in {} frames and none in {}: the "
            "drive must have both",
            other, none));
    }
    if (check.failed()) {
        return 1;
    }
    std::printf(
        "%zu animations, %zu bytes, %zu + %zu frames told another window or none is in "
        "front\n",
        animations, svg.size(), other, none);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "vcc_screen_check"};
    cli::describe(
        app,
        "usage: vcc_screen_check LOG SVG MIN_REPAINTS AWAY\n"
        "Checks SVG, the screen picture a run drew, against LOG, the call log of the same run\n"
        "(a drive at 60 fps with no tick jumps): XML with one root, 16:9, under 200 KB, discrete "
        "SMIL\n"
        "steps on one loop as long as the run, the car's colors stepping exactly at the\n"
        "repaints, each message shown exactly in the frames that drew it, the key drawn as\n"
        "ignored exactly in the frames told that another window, or none, was in front, and the\n"
        "picture of that window shown as told. Prints what it checked; exit 1 for what is wrong,\n"
        "2 for a bad command line.\n");
    Options o;
    app.add_option("LOG", o.log, "the run's call log")->required();
    app.add_option("SVG", o.svg, "the screen picture the run drew")->required();
    app.add_option("MIN_REPAINTS", o.minRepaintsText, "the log must repaint the primary more often")
        ->required();
    app.add_option("AWAY", o.away,
                   "never: the module is never told that the game is not in front; both: it is "
                   "told of another window and of none, each in some frame")
        ->required()
        ->check(CLI::IsMember({"never", "both"}));
    if (const int status = cli::parse(app, argc, argv); status >= 0) {
        return status;
    }
    if (!cli::parseCount(o.minRepaintsText, o.minRepaints)) {
        return cli::usageError(app, "MIN_REPAINTS must be a whole number, not '" +
                                        files::shown(o.minRepaintsText) + "'" + cli::tryHelp(app));
    }
    try {
        return cli::flushed(app.get_name(), checkScreen(o));
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "screen (%s): the log is not what a run writes: %s\n", o.svg.c_str(),
                     e.what());
        return 1;
    }
}
