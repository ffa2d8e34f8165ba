// Turns a run's frames into the timeline, the summary line and the SVG picture.
#include "core/preview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "core/screen.h"
#include "core/svg.h"
#include "interval_oracle.h"

namespace sim {

namespace {

// The slowest speed at which every frame repaints, and how the picture and the summary write it.
float everyFrameSpeed() {
    static const float speed = check::everyFrameSpeed();
    return speed;
}

const std::string& everyFrameText() {
    static const std::string text = formatFixed(everyFrameSpeed(), 4);
    return text;
}

// Speed bands for the summary, in order; the last plain band ends where every frame repaints.
const std::string& bandName(int band) {
    static const std::string names[] = {"at rest",
                                        "0-10",
                                        "10-20",
                                        "20-30",
                                        "30-" + everyFrameText(),
                                        everyFrameText() + "+",
                                        "NaN or negative"};
    return names[band];
}

int bandOf(float speed) {
    if (std::isnan(speed) || speed < 0) {
        return 6;
    }
    if (speed == 0) {
        return 0;
    }
    if (speed >= everyFrameSpeed()) {
        return 5;
    }
    return speed < 10 ? 1 : speed < 20 ? 2 : speed < 30 ? 3 : 4;
}

std::string seconds(std::uint64_t ms) {
    return formatFixed(ms / 1000.0, 3) + " s";
}

std::string pad(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string colorText(const Rgb& c, bool swatch) {
    std::string out;
    if (swatch) {
        out += "\x1b[38;2;" + std::to_string(c.red) + ";" + std::to_string(c.green) + ";" +
               std::to_string(c.blue) + "m\u2588\u2588\x1b[0m ";
    }
    out += pad(std::to_string(c.red), 3) + "," + pad(std::to_string(c.green), 3) + "," +
           pad(std::to_string(c.blue), 3);
    return out;
}

// A stretch of frames, from `first` to `last`: a message window, an ignored press.
struct Window {
    std::size_t first, last;
};

// The frames for which `in` holds, as stretches of consecutive frames.
template <typename Pred>
std::vector<Window> stretches(const std::vector<FrameRecord>& frames, Pred in) {
    std::vector<Window> out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!in(frames[i])) {
            continue;
        }
        if (!out.empty() && out.back().last + 1 == i) {
            out.back().last = i;
        } else {
            out.push_back({i, i});
        }
    }
    return out;
}

// What became of a press of F12, by what the module was told in the first frame that saw it.
enum class Fate {
    Seen,     // the game in front: the module went on to its debounce
    Ignored,  // the module was told another window, or none, was in front
    Unseen,   // up again (or the run over) before a frame ran: nothing could see it
};

struct Press {
    std::uint64_t timeMs;
    Fate fate;
    Window held;  // an ignored press: its frames with the key down and the game not in front
};

// Each press with its fate, and the hold-overs: frames in which the key, pressed earlier, is still
// down while the module is told that the game is not in front.
struct KeyHistory {
    std::vector<Press> presses;
    std::vector<Window> holdOvers;
};

KeyHistory keyHistory(const PreviewInput& in) {
    const std::vector<FrameRecord>& frames = in.world.frames();
    const std::vector<Marker>& markers = in.markers;
    KeyHistory out;
    // The presses each frame is the first to see; a stretch of ignored frames starts anew at each.
    std::vector<std::vector<std::size_t>> firstSeenBy(frames.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (markers[i].kind != Marker::Kind::Press) {
            continue;
        }
        const std::size_t frame = markers[i].frame;
        auto release =
            std::find_if(markers.begin() + static_cast<std::ptrdiff_t>(i) + 1, markers.end(),
                         [](const Marker& m) { return m.kind == Marker::Kind::Release; });
        Fate fate = Fate::Unseen;
        if (frame < frames.size() && (release == markers.end() || release->frame > frame)) {
            fate = ignoredFrame(frames[frame]) ? Fate::Ignored : Fate::Seen;
            firstSeenBy[frame].push_back(out.presses.size());
        }
        out.presses.push_back({markers[i].timeMs, fate, {frame, frame}});
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!ignoredFrame(frames[i])) {
            continue;
        }
        Window w{i, i};
        while (w.last + 1 < frames.size() && ignoredFrame(frames[w.last + 1]) &&
               firstSeenBy[w.last + 1].empty()) {
            ++w.last;
        }
        if (firstSeenBy[i].empty()) {
            out.holdOvers.push_back(w);
        }
        for (std::size_t press : firstSeenBy[i]) {
            out.presses[press].held = w;
        }
        i = w.last;
    }
    return out;
}

std::string pressText(const Press& press, const std::vector<FrameRecord>& frames) {
    switch (press.fate) {
        case Fate::Seen:
            return "F12 down";
        case Fate::Unseen:
            return press.held.first < frames.size()
                       ? "F12 down and up again before the next frame: no frame saw it"
                       : "F12 down after the last frame: no frame saw it";
        case Fate::Ignored:
            break;
    }
    return "F12 down, game not in front: ignored";
}

// ", held for 3 frames to 0.050 s" for a stretch longer than a frame.
std::string heldText(const Window& w, const std::vector<FrameRecord>& frames) {
    if (w.last == w.first) {
        return "";
    }
    return ", held for " + countOf(w.last - w.first + 1, "frame") + " to " +
           seconds(frames[w.last].timeMs);
}

std::vector<Window> messageWindows(const std::vector<FrameRecord>& frames) {
    std::vector<Window> out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!frames[i].text) {
            continue;
        }
        if (i > 0 && frames[i - 1].text == frames[i].text) {
            out.back().last = i;
        } else {
            out.push_back({i, i});
        }
    }
    return out;
}

// Gaps between repaints count only within a stretch with no toggle, no change of seat and no
// tick jump in between, so that a gap means the interval and nothing else.
struct Gap {
    int band;
    std::uint64_t ms;
};

std::vector<Gap> repaintGaps(const PreviewInput& in, const std::vector<Window>& windows) {
    std::vector<std::uint64_t> breaks;
    for (const Marker& m : in.markers) {
        if (m.kind == Marker::Kind::Enter || m.kind == Marker::Kind::Leave ||
            m.kind == Marker::Kind::TickJump) {
            breaks.push_back(m.timeMs);
        }
    }
    for (const Window& w : windows) {
        breaks.push_back(in.world.frames()[w.first].timeMs);
    }
    // Sorted, so that each gap looks up its first break after its start instead of all of them.
    std::sort(breaks.begin(), breaks.end());
    std::vector<Gap> out;
    const FrameRecord* previous = nullptr;
    for (const FrameRecord& f : in.world.frames()) {
        if (!f.primary) {
            continue;
        }
        if (previous != nullptr) {
            const auto next = std::upper_bound(breaks.begin(), breaks.end(), previous->timeMs);
            const bool broken = next != breaks.end() && *next <= f.timeMs;
            if (!broken) {
                out.push_back({bandOf(f.speed), f.timeMs - previous->timeMs});
            }
        }
        previous = &f;
    }
    return out;
}

}  // namespace

bool ignoredFrame(const FrameRecord& frame) {
    return frame.toldGameInFront && !*frame.toldGameInFront;
}

// The rule itself is the frame model's (interval_oracle.h); this only walks the run's frames
// through it, in the plug-in's order: the color step with the state before the frame's toggle.
std::vector<RuleMark> ruleMarks(const World& world) {
    std::vector<RuleMark> marks;
    bool cycling = false;
    bool overdue = false;  // a repaint the rule asked for has not come yet
    check::Tick lastToggle = 0, lastRunOut = 0;
    const std::vector<FrameRecord>& frames = world.frames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameRecord& f = frames[i];
        const bool painted = f.primary.has_value();
        const RuleMark here{RuleMark::Kind::NotAllowed,
                            i,
                            check::expectedInterval(f.speed),
                            static_cast<std::uint32_t>(f.tick - lastRunOut),
                            cycling,
                            f.inVehicle};
        if (cycling && check::intervalRunOut(f.tick, lastRunOut, f.speed)) {
            if (painted || !f.inVehicle) {
                lastRunOut = f.tick;
                overdue = false;
                if (painted && !f.inVehicle) {
                    marks.push_back(here);
                }
            } else if (!overdue) {
                RuleMark missed = here;
                missed.kind = RuleMark::Kind::Missed;
                marks.push_back(missed);
                overdue = true;
            }
        } else if (painted) {
            marks.push_back(here);
            // The module's own repaint: the rule's next interval counts from it.
            if (cycling) {
                lastRunOut = f.tick;
            }
        }
        // The rule paints the secondary only right after the primary, in the same step.
        if (f.secondary && !painted) {
            RuleMark alone = here;
            alone.secondaryAlone = true;
            marks.push_back(alone);
        }
        if (f.f12Down && f.focus == Focus::Game && check::pressToggles(f.tick, lastToggle)) {
            lastToggle = f.tick;
            cycling = !cycling;
            overdue = false;
        }
    }
    return marks;
}

std::string ruleMarkText(const RuleMark& m) {
    const std::string since = std::to_string(m.sinceMs) + " ms since its interval last ran out";
    const std::string interval = "its " + std::to_string(m.interval) + " ms";
    if (m.kind == RuleMark::Kind::Missed) {
        return "the rule's repaint did not come: " + since + ", more than " + interval;
    }
    if (m.secondaryAlone) {
        return "the rule allows no repaint here: it paints the secondary only after the primary";
    }
    if (!m.cycling) {
        return "the rule allows no repaint here: by its count of F12 presses cycling is off";
    }
    if (!m.inVehicle) {
        return "the rule allows no repaint here: the player is not in the car";
    }
    return "the rule allows no repaint here: " + since + ", not more than " + interval;
}

namespace {

// Everything that happens, in time order; at equal times scenario events come first.
struct Item {
    std::uint64_t timeMs;
    int order;
    std::string text;
    int band;  // repaints only, else -1
};

std::vector<Item> timelineItems(const PreviewInput& in, bool swatches) {
    const std::vector<FrameRecord>& frames = in.world.frames();
    std::vector<Item> items;
    const KeyHistory keys = keyHistory(in);
    std::size_t press = 0;
    for (const Marker& m : in.markers) {
        std::string text = m.text;
        if (m.kind == Marker::Kind::Press) {
            const Press& p = keys.presses[press++];
            text = pressText(p, frames) + (p.fate == Fate::Ignored ? heldText(p.held, frames) : "");
        }
        items.push_back({m.timeMs, 0, text, -1});
    }
    for (const Window& w : keys.holdOvers) {
        items.push_back({frames[w.first].timeMs, 1,
                         "F12 still down, game not in front: ignored" + heldText(w, frames), -1});
    }
    for (const Window& w : messageWindows(frames)) {
        const FrameRecord& first = frames[w.first];
        items.push_back({first.timeMs, 1,
                         "message \"" + *first.text + "\", shown in " +
                             countOf(w.last - w.first + 1, "frame") + " to " +
                             seconds(frames[w.last].timeMs),
                         -1});
    }
    // What the picture cannot draw as the module asked, each said once, where it first shows.
    std::set<std::string> approximated;
    for (const FrameRecord& f : frames) {
        for (const DrawnText& drawn : f.drawn) {
            for (const std::string& note : textApproximations(drawn)) {
                if (approximated.insert(note).second) {
                    items.push_back({f.timeMs, 1, "the picture " + note, -1});
                }
            }
        }
    }
    std::map<std::size_t, const RuleMark*> markAt;
    const std::vector<RuleMark> marks = ruleMarks(in.world);
    for (const RuleMark& m : marks) {
        if (m.kind == RuleMark::Kind::Missed) {
            items.push_back({frames[m.frame].timeMs, 2, "!! " + ruleMarkText(m), -1});
        } else {
            markAt[m.frame] = &m;
        }
    }
    // Each repaint with the gap the module left since its last one, in the ticks it was told,
    // and the speed it was told; the interval is the rule's, not the module's.
    const FrameRecord* previous = nullptr;
    for (const FrameRecord& f : frames) {
        if (!f.primary && !f.secondary) {
            continue;
        }
        std::string text =
            "repaint  primary " +
            (f.primary ? colorText(*f.primary, swatches) : std::string("unchanged")) +
            "  secondary ";
        text += f.secondary ? colorText(*f.secondary, swatches) : std::string("unchanged");
        text += previous == nullptr
                    ? std::string("  first repaint")
                    : "  gap " +
                          std::to_string(static_cast<std::uint32_t>(f.tick - previous->tick)) +
                          " ms";
        text += " at speed " + formatFloat(f.speed) + ", the rule's interval " +
                std::to_string(check::expectedInterval(f.speed)) + " ms";
        const auto mark = markAt.find(f.index);
        if (mark != markAt.end()) {
            text += "  !! " + ruleMarkText(*mark->second);
        }
        // A marked repaint is never folded away.
        items.push_back({f.timeMs, 2, text, mark != markAt.end() ? -1 : bandOf(f.speed)});
        if (f.primary) {
            previous = &f;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.order < b.order;
    });
    return items;
}

}  // namespace

std::string timeline(const PreviewInput& in, bool swatches) {
    const std::vector<Item> items = timelineItems(in, swatches);
    // Runs of repaints in one speed band show their first two, then one line for the rest.
    std::string out = in.title + "\n";
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i + 1;
        if (items[i].band >= 0) {
            while (end < items.size() && items[end].band == items[i].band) {
                ++end;
            }
        }
        const std::size_t shown = end - i > 3 ? 2 : end - i;
        for (std::size_t k = i; k < i + shown; ++k) {
            out += pad(seconds(items[k].timeMs), 10) + "  " + items[k].text + "\n";
        }
        if (end - i > shown) {
            const std::uint64_t from = items[i + shown - 1].timeMs;
            const std::uint64_t to = items[end - 1].timeMs;
            const std::size_t rest = end - i - shown;
            out += pad("", 10) + "  ... " + countOf(rest, "more repaint") + " (speed " +
                   bandName(items[i].band) + "), every " +
                   formatFixed(static_cast<double>(to - from) / rest, 1) + " ms on average, to " +
                   seconds(to) + "\n";
        }
        i = end;
    }
    return out;
}

std::string summary(const PreviewInput& in) {
    const std::vector<Window> windows = messageWindows(in.world.frames());
    std::map<int, std::pair<std::uint64_t, int>> byBand;  // total ms, count
    for (const Gap& g : repaintGaps(in, windows)) {
        byBand[g.band].first += g.ms;
        ++byBand[g.band].second;
    }
    std::string out = "summary: " + countOf(in.world.repaints(), "repaint") + " in " +
                      countOf(in.world.frames().size(), "frame") + ", " +
                      countOf(windows.size(), "message") +
                      "; mean gap between repaints by speed (m/s), each gap counted at the speed "
                      "of the repaint that ends it:";
    if (byBand.empty()) {
        out += " none measured";
    }
    for (const auto& [band, total] : byBand) {
        out += " " + bandName(band) + " " +
               formatFixed(static_cast<double>(total.first) / total.second, 1) + " ms (" +
               std::to_string(total.second) + ")";
        out += band == byBand.rbegin()->first ? "" : ",";
    }
    std::size_t notAllowed = 0, missed = 0;
    for (const RuleMark& m : ruleMarks(in.world)) {
        ++(m.kind == RuleMark::Kind::Missed ? missed : notAllowed);
    }
    out += "; marked against the plug-in's rule: " + countOf(notAllowed, "repaint") +
           " it does not allow, " + std::to_string(missed) + " it asked for that did not come";
    return out + "\n";
}

namespace {

// The picture's layout, its scales of time and speed, and the SVG drawn so far.
struct Chart {
    Chart(const std::vector<FrameRecord>& f, double end) : frames(f), endMs(end) {}

    const std::vector<FrameRecord>& frames;
    double endMs;
    double left = 90, right = 980, width = 1000;
    double bandH = 34, primaryY = 56, secondaryY = 98;
    double seatY = 140, keyY = 158, stripH = 8;
    double chartTop = 192, chartBottom = 420;
    double speedTop = 40;
    std::string svg;

    std::string x(double ms) const { return formatFixed(left + (right - left) * ms / endMs, 1); }
    std::string y(double speed) const {
        return formatFixed(chartBottom - (chartBottom - chartTop) * speed / speedTop, 1);
    }
    double span(double fromMs, double toMs) const {
        return (right - left) * (toMs - fromMs) / endMs;
    }
    // Where a stretch of frames starts and where the frame after it starts (or the run ends).
    double fromMs(const Window& w) const { return static_cast<double>(frames[w.first].timeMs); }
    double toMs(const Window& w) const {
        return w.last + 1 < frames.size() ? static_cast<double>(frames[w.last + 1].timeMs) : endMs;
    }
    void rect(const std::string& x0, double y0, double w, double h, const std::string& paint) {
        svg += "<rect x=\"" + x0 + "\" y=\"" + formatFixed(y0, 0) + "\" width=\"" +
               formatFixed(w, 2) + "\" height=\"" + formatFixed(h, 0) + "\" " + paint + "/>\n";
    }
    void label(double y0, const std::string& text, const std::string& size = "") {
        svg += "<text x=\"" + formatFixed(left - 8, 0) + "\" y=\"" + formatFixed(y0, 0) +
               "\" text-anchor=\"end\"" + (size.empty() ? "" : " font-size=\"" + size + "\"") +
               ">" + xmlText(text) + "</text>\n";
    }
};

// How a message's window is shaded: "on" warm, "off" cool, so that two in a row stay apart.
struct Shade {
    const char* fill;
    const char* edge;
};
constexpr Shade kOnShade{"#ffd54a", "#b08a00"};
constexpr Shade kOffShade{"#8fb3e0", "#35609a"};

const Shade& shadeOf(const std::string& message) {
    const std::string off = ": off";
    const bool isOff = message.size() >= off.size() &&
                       message.compare(message.size() - off.size(), off.size(), off) == 0;
    return isOff ? kOffShade : kOnShade;
}

// The car's colors: one rectangle per stretch of one color, from the stock color on.
void colorBand(Chart& c, double top, bool primary, const char* name) {
    c.label(top + 22, name);
    Rgb color{70, 74, 80};
    double from = 0;
    for (const FrameRecord& f : c.frames) {
        const std::optional<Rgb>& change = primary ? f.primary : f.secondary;
        if (change && !(*change == color)) {
            c.rect(c.x(from), top, c.span(from, f.timeMs) + 0.3, c.bandH,
                   "fill=\"" + hexColor(color) + "\"");
            color = *change;
            from = f.timeMs;
        }
    }
    c.rect(c.x(from), top, c.span(from, c.endMs), c.bandH, "fill=\"" + hexColor(color) + "\"");
    c.rect(formatFixed(c.left, 0), top, c.right - c.left, c.bandH, "fill=\"none\" stroke=\"#333\"");
}

// When the player sits in the car.
void seatStrip(Chart& c) {
    c.label(c.seatY + 8, "in the car", "11");
    for (const Window& w : stretches(c.frames, [](const FrameRecord& f) { return f.inVehicle; })) {
        c.rect(c.x(c.fromMs(w)), c.seatY, c.span(c.fromMs(w), c.toMs(w)), c.stripH,
               "fill=\"#555\"");
    }
}

// When F12 is down: filled while the module takes it into account, hollow while it is told that
// the game is not in front.
void keyStrip(Chart& c) {
    c.label(c.keyY + 8, "F12 down", "11");
    for (const Window& w :
         stretches(c.frames, [](const FrameRecord& f) { return f.f12Down && !ignoredFrame(f); })) {
        c.rect(c.x(c.fromMs(w)), c.keyY, c.span(c.fromMs(w), c.toMs(w)), c.stripH, "fill=\"#555\"");
    }
    for (const Window& w : stretches(c.frames, ignoredFrame)) {
        c.rect(c.x(c.fromMs(w)), c.keyY + 0.5, c.span(c.fromMs(w), c.toMs(w)), c.stripH - 1,
               "fill=\"#fff\" stroke=\"#222\"");
    }
}

// Where the game was not in front, behind the speed chart.
void awayShading(Chart& c, const std::vector<Window>& away) {
    for (const Window& w : away) {
        c.rect(c.x(c.fromMs(w)), c.chartTop, c.span(c.fromMs(w), c.toMs(w)),
               c.chartBottom - c.chartTop, "fill=\"#8a8a8a\" fill-opacity=\"0.22\"");
    }
}

// Message windows behind the speed chart, each with an edge where it starts, so that one right
// after another stays two.
void messageWindowLayer(Chart& c, const std::vector<Window>& windows) {
    for (const Window& w : windows) {
        const double from = c.fromMs(w), to = c.toMs(w);
        const std::string& message = *c.frames[w.first].text;
        const Shade& shade = shadeOf(message);
        const std::string x0 = c.x(from);
        // How the module drew it, from its first frame's calls.
        std::string how;
        if (!c.frames[w.first].drawn.empty()) {
            const DrawnText& d = c.frames[w.first].drawn.back();
            const TextStyle& st = d.style;
            how = ", drawn in " + hexColor({st.red, st.green, st.blue}) + " at alpha " +
                  std::to_string(st.alpha) + ", size " + formatFloat(st.size) + ", at " +
                  formatFloat(d.x) + ", " + formatFloat(d.y) + (st.centre ? ", centred" : "");
        }
        c.svg += "<g><title>" +
                 xmlText("\"" + message + "\" from " + seconds(c.frames[w.first].timeMs) +
                         ", shown in " + countOf(w.last - w.first + 1, "frame") + how) +
                 "</title>\n";
        c.rect(x0, c.chartTop, c.span(from, to), c.chartBottom - c.chartTop,
               std::string("fill=\"") + shade.fill + "\" fill-opacity=\"0.35\"");
        c.svg += "<line x1=\"" + x0 + "\" x2=\"" + x0 + "\" y1=\"" + formatFixed(c.chartTop, 0) +
                 "\" y2=\"" + formatFixed(c.chartBottom, 0) + "\" stroke=\"" + shade.edge +
                 "\" stroke-width=\"1.5\"/>\n";
        // A label only where it fits: short windows stay unlabelled rather than overlap.
        if (c.span(from, to) >= 40) {
            c.svg += "<text x=\"" + x0 + "\" dx=\"5\" y=\"" + formatFixed(c.chartTop + 16, 0) +
                     "\" font-size=\"12\" fill=\"" + shade.edge + "\">\"" +
                     xmlText(message.substr(message.rfind(' ') + 1)) + "\"</text>\n";
        }
        c.svg += "</g>\n";
    }
}

// The grid, the axes and their labels, and the speed from which every frame repaints.
void axes(Chart& c) {
    for (double v = 0; v <= c.speedTop; v += 10) {
        c.svg += "<line x1=\"" + formatFixed(c.left, 0) + "\" x2=\"" + formatFixed(c.right, 0) +
                 "\" y1=\"" + c.y(v) + "\" y2=\"" + c.y(v) + "\" stroke=\"#ddd\"/>\n";
        c.svg += "<text x=\"" + formatFixed(c.left - 8, 0) + "\" y=\"" +
                 c.y(v - c.speedTop * 0.015) + "\" text-anchor=\"end\">" + formatFixed(v, 0) +
                 "</text>\n";
    }
    double step = 1000;
    for (double candidate : {1000.0, 2000.0, 5000.0, 10000.0, 30000.0, 60000.0}) {
        step = candidate;
        if (c.endMs / candidate <= 16) {
            break;
        }
    }
    for (double t = 0; t <= c.endMs; t += step) {
        c.svg += "<line x1=\"" + c.x(t) + "\" x2=\"" + c.x(t) + "\" y1=\"" +
                 formatFixed(c.chartBottom, 0) + "\" y2=\"" + formatFixed(c.chartBottom + 5, 0) +
                 "\" stroke=\"#333\"/>\n";
        c.svg += "<text x=\"" + c.x(t) + "\" y=\"" + formatFixed(c.chartBottom + 19, 0) +
                 "\" text-anchor=\"middle\">" + formatFixed(t / 1000, 0) + "</text>\n";
    }
    c.rect(formatFixed(c.left, 0), c.chartTop, c.right - c.left, c.chartBottom - c.chartTop,
           "fill=\"none\" stroke=\"#333\"");
    c.svg += "<text x=\"" + formatFixed((c.left + c.right) / 2, 0) + "\" y=\"" +
             formatFixed(c.chartBottom + 38, 0) + "\" text-anchor=\"middle\">time (s)</text>\n";
    c.svg += "<text transform=\"translate(28 " + formatFixed((c.chartTop + c.chartBottom) / 2, 0) +
             ") rotate(-90)\" text-anchor=\"middle\">speed (m/s)</text>\n";
    c.svg += "<line x1=\"" + formatFixed(c.left, 0) + "\" x2=\"" + formatFixed(c.right, 0) +
             "\" y1=\"" + c.y(everyFrameSpeed()) + "\" y2=\"" + c.y(everyFrameSpeed()) +
             "\" stroke=\"#c0392b\" stroke-dasharray=\"6 4\"/>\n";
}

// The speed curve, broken where the speed is not a plain number; those frames get a cross.
// Whether any did.
bool speedCurve(Chart& c) {
    std::string points;
    auto flush = [&]() {
        if (!points.empty()) {
            c.svg += "<polyline fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\" points=\"" +
                     points + "\"/>\n";
            points.clear();
        }
    };
    std::uint64_t lastCross = 0;
    bool crossed = false;
    for (const FrameRecord& f : c.frames) {
        if (std::isfinite(f.speed) && f.speed >= 0) {
            points += c.x(f.timeMs) + "," + c.y(f.speed) + " ";
            continue;
        }
        flush();
        if (!crossed || f.timeMs - lastCross > c.endMs / 200) {
            c.svg += "<text x=\"" + c.x(f.timeMs) + "\" y=\"" +
                     c.y(std::isinf(f.speed) && f.speed > 0 ? c.speedTop : 0) +
                     "\" text-anchor=\"middle\" dy=\"4\" fill=\"#c0392b\" "
                     "font-weight=\"bold\">x</text>\n";
            lastCross = f.timeMs;
            crossed = true;
        }
    }
    flush();
    return crossed;
}

// The marks for presses, drawn at (px, py): filled where the module took the press into account,
// hollow where it was told the game was not in front, a small grey ring where no frame saw it.
std::string pressMark(const std::string& px, double py, Fate fate) {
    if (fate == Fate::Unseen) {
        return "<circle cx=\"" + px + "\" cy=\"" + formatFixed(py - 5, 0) +
               "\" r=\"3.5\" fill=\"#fff\" stroke=\"#888\" stroke-width=\"1.5\"/>\n";
    }
    return "<path d=\"M" + px + " " + formatFixed(py, 0) + " l-6 -10 h12 z\" " +
           (fate == Fate::Seen ? "fill=\"#222\"" : "fill=\"#fff\" stroke=\"#222\"") + "/>\n";
}

// F12 presses above the chart, each with a line down through it.
void pressMarkers(Chart& c, const std::vector<Press>& presses) {
    c.label(c.chartTop - 10, "F12", "11");
    for (const Press& p : presses) {
        const std::string px = c.x(static_cast<double>(p.timeMs));
        const char* what = p.fate == Fate::Seen      ? "F12 down"
                           : p.fate == Fate::Ignored ? "F12 down, ignored: the game not in front"
                                                     : "F12 down and up again: no frame saw it";
        c.svg +=
            "<g><title>" + xmlText(what + std::string(" at ") + seconds(p.timeMs)) + "</title>\n";
        if (p.fate != Fate::Unseen) {
            c.svg += "<line x1=\"" + px + "\" x2=\"" + px + "\" y1=\"" +
                     formatFixed(c.chartTop - 8, 0) + "\" y2=\"" + formatFixed(c.chartBottom, 0) +
                     "\" stroke=\"" + (p.fate == Fate::Seen ? "#222" : "#888") +
                     "\" stroke-width=\"1\" stroke-dasharray=\"2 3\"/>\n";
        }
        c.svg += pressMark(px, c.chartTop - 2, p.fate) + "</g>\n";
    }
}

// A mark against the plug-in's rule, above the color bands: a red diamond for a repaint the rule
// does not allow, a hollow one for a repaint it asked for that did not come.
std::string ruleMarkShape(const std::string& px, double py, RuleMark::Kind kind) {
    return "<path d=\"M" + px + " " + formatFixed(py - 6, 0) + " l5 6 l-5 6 l-5 -6 z\" " +
           (kind == RuleMark::Kind::NotAllowed
                ? "fill=\"#c0392b\""
                : "fill=\"#fff\" stroke=\"#c0392b\" stroke-width=\"1.5\"") +
           "/>\n";
}

void ruleMarkLayer(Chart& c, const std::vector<RuleMark>& marks) {
    const FrameRecord* previous = nullptr;
    std::size_t next = 0;
    for (const FrameRecord& f : c.frames) {
        for (; next < marks.size() && marks[next].frame == f.index; ++next) {
            const RuleMark& m = marks[next];
            const std::string px = c.x(static_cast<double>(f.timeMs));
            std::string what = "at " + seconds(f.timeMs);
            if (m.kind == RuleMark::Kind::NotAllowed) {
                what =
                    "repaint " + what +
                    (previous != nullptr
                         ? ", " +
                               std::to_string(static_cast<std::uint32_t>(f.tick - previous->tick)) +
                               " ms after the last repaint"
                         : std::string(", the first"));
            }
            c.svg += "<g class=\"rule-mark\"><title>" + xmlText(what + ": " + ruleMarkText(m)) +
                     "</title>\n";
            c.svg += "<line x1=\"" + px + "\" x2=\"" + px + "\" y1=\"" +
                     formatFixed(c.primaryY - 6, 0) + "\" y2=\"" +
                     formatFixed(c.secondaryY + c.bandH, 0) +
                     "\" stroke=\"#c0392b\" stroke-width=\"1\"/>\n";
            c.svg += ruleMarkShape(px, c.primaryY - 6, m.kind) + "</g>\n";
        }
        if (f.primary) {
            previous = &f;
        }
    }
}

// An entry of the legend: its swatch drawn at (x, y), and its label.
struct LegendEntry {
    std::function<std::string(double x, double y)> swatch;
    std::string label;
};

std::string lineSwatch(double x, double y, const std::string& paint) {
    return "<line x1=\"" + formatFixed(x, 0) + "\" x2=\"" + formatFixed(x + 20, 0) + "\" y1=\"" +
           formatFixed(y, 0) + "\" y2=\"" + formatFixed(y, 0) + "\" " + paint + "/>\n";
}

std::string boxSwatch(double x, double y, const std::string& paint) {
    return "<rect x=\"" + formatFixed(x, 0) + "\" y=\"" + formatFixed(y - 7, 0) +
           "\" width=\"20\" height=\"14\" " + paint + "/>\n";
}

LegendEntry pressEntry(Fate fate, const std::string& label) {
    return {[fate](double x, double y) { return pressMark(formatFixed(x + 10, 0), y + 6, fate); },
            label};
}

LegendEntry messageEntry(const Shade& shade, const std::string& word) {
    return {[&shade](double x, double y) {
                return boxSwatch(x, y,
                                 std::string("fill=\"") + shade.fill +
                                     "\" fill-opacity=\"0.5\" stroke=\"" + shade.edge + "\"");
            },
            "message: " + word};
}

// What the legend names: the speed, the every-frame line and a pressed F12 always, the rest only
// where the picture shows it.
std::vector<LegendEntry> legendEntries(const Chart& c, const std::vector<Window>& windows,
                                       const KeyHistory& keys, const std::vector<RuleMark>& marks,
                                       bool crossed, bool away) {
    auto any = [&](Fate fate) {
        return std::any_of(keys.presses.begin(), keys.presses.end(),
                           [fate](const Press& p) { return p.fate == fate; });
    };
    auto anyMessage = [&](const Shade& shade) {
        return std::any_of(windows.begin(), windows.end(), [&](const Window& w) {
            return &shadeOf(*c.frames[w.first].text) == &shade;
        });
    };
    std::vector<LegendEntry> entries;
    entries.push_back({[](double x, double y) {
                           return lineSwatch(x, y, "stroke=\"#1f5fbf\" stroke-width=\"2\"");
                       },
                       "speed"});
    if (anyMessage(kOnShade)) {
        entries.push_back(messageEntry(kOnShade, "on"));
    }
    if (anyMessage(kOffShade)) {
        entries.push_back(messageEntry(kOffShade, "off"));
    }
    entries.push_back(pressEntry(Fate::Seen, "F12 pressed"));
    entries.push_back({[](double x, double y) {
                           return lineSwatch(x, y, "stroke=\"#c0392b\" stroke-dasharray=\"6 4\"");
                       },
                       "the rule: a repaint on every frame from " + everyFrameText() + " m/s"});
    auto anyMark = [&](RuleMark::Kind kind) {
        return std::any_of(marks.begin(), marks.end(),
                           [kind](const RuleMark& m) { return m.kind == kind; });
    };
    if (anyMark(RuleMark::Kind::NotAllowed)) {
        entries.push_back({[](double x, double y) {
                               return ruleMarkShape(formatFixed(x + 10, 0), y,
                                                    RuleMark::Kind::NotAllowed);
                           },
                           "a repaint the plug-in's rule does not allow"});
    }
    if (anyMark(RuleMark::Kind::Missed)) {
        entries.push_back({[](double x, double y) {
                               return ruleMarkShape(formatFixed(x + 10, 0), y,
                                                    RuleMark::Kind::Missed);
                           },
                           "a repaint the rule asked for that did not come"});
    }
    if (crossed) {
        entries.push_back({[](double x, double y) {
                               return "<text x=\"" + formatFixed(x + 10, 0) + "\" y=\"" +
                                      formatFixed(y + 4, 0) +
                                      "\" text-anchor=\"middle\" fill=\"#c0392b\" "
                                      "font-weight=\"bold\">x</text>\n";
                           },
                           "speed NaN, negative or infinite"});
    }
    if (away) {
        entries.push_back({[](double x, double y) {
                               return boxSwatch(x, y, "fill=\"#8a8a8a\" fill-opacity=\"0.4\"");
                           },
                           "game not in front"});
    }
    if (any(Fate::Ignored) || !keys.holdOvers.empty()) {
        entries.push_back(pressEntry(Fate::Ignored, "F12 ignored: the game not in front"));
    }
    if (any(Fate::Unseen)) {
        entries.push_back(pressEntry(Fate::Unseen, "F12 down and up between two frames: unseen"));
    }
    return entries;
}

// The legend, row by row under the chart, into `out`. Returns the picture's height.
double legend(const Chart& c, const std::vector<LegendEntry>& entries, std::string& out) {
    double lx = c.left, ly = c.chartBottom + 64;
    for (const LegendEntry& e : entries) {
        // About 7.3 px a character of 13 px text, and a gap before the next entry.
        const double w = 26 + 7.3 * static_cast<double>(e.label.size()) + 24;
        if (lx > c.left && lx + w - 24 > c.right) {
            lx = c.left;
            ly += 22;
        }
        out += e.swatch(lx, ly);
        out += "<text x=\"" + formatFixed(lx + 26, 0) + "\" y=\"" + formatFixed(ly + 4, 0) + "\">" +
               xmlText(e.label) + "</text>\n";
        lx += w;
    }
    return ly + 26;
}

}  // namespace

std::string svgPicture(const PreviewInput& in) {
    const std::vector<FrameRecord>& frames = in.world.frames();
    Chart c{frames, std::max<double>(frames.empty() ? 1 : frames.back().timeMs + 17, 1)};
    float maxSpeed = 40;
    for (const FrameRecord& f : frames) {
        if (std::isfinite(f.speed)) {
            maxSpeed = std::max(maxSpeed, f.speed);
        }
    }
    c.speedTop = std::ceil((maxSpeed + 1) / 10.0) * 10.0;

    const std::vector<Window> windows = messageWindows(frames);
    const std::vector<Window> away =
        stretches(frames, [](const FrameRecord& f) { return f.focus != Focus::Game; });
    const KeyHistory keys = keyHistory(in);

    colorBand(c, c.primaryY, true, "primary");
    colorBand(c, c.secondaryY, false, "secondary");
    seatStrip(c);
    keyStrip(c);
    awayShading(c, away);
    messageWindowLayer(c, windows);
    axes(c);
    const bool crossed = speedCurve(c);
    pressMarkers(c, keys.presses);
    const std::vector<RuleMark> marks = ruleMarks(in.world);
    ruleMarkLayer(c, marks);

    std::string legendSvg;
    const double height =
        legend(c, legendEntries(c, windows, keys, marks, crossed, !away.empty()), legendSvg);

    const std::string w = formatFixed(c.width, 0), h = formatFixed(height, 0);
    std::string s =
        "<!-- A run of the simulated game: the car's colors over time above the speed curve. "
        "-->\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"13\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + formatFixed(c.left, 0) +
         "\" y=\"28\" font-size=\"17\" font-weight=\"bold\">" + xmlText(in.title) + "</text>\n";
    return s + c.svg + legendSvg + "</svg>\n";
}

}  // namespace sim
