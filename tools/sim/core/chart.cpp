// Draws a run's analysis as the chart: color bands, strips, the speed curve, presses and marks.
#include "core/chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/svg.h"
#include "keys.h"
#include "text.h"

namespace sim {

namespace {

// One element, and the end of its line.
template <typename... Args>
std::string line(fmt::format_string<Args...> form, Args&&... args) {
    return fmt::format(form, std::forward<Args>(args)...) + "\n";
}

std::string whole(double value) {
    return fmt::format("{:.0f}", value);
}

std::string fill(const Rgb& color) {
    return fmt::format(R"(fill="{}")", hexColor(color));
}

// The picture's layout, its scales of time and speed, and the SVG drawn so far.
struct Chart {
    Chart(const Analysis& r, double end) : run(r), frames(r.frames), endMs(end) {}

    const Analysis& run;
    const std::vector<FrameRecord>& frames;
    double endMs;
    double left = 90, right = 980, width = 1000;
    double bandH = 34, primaryY = 56, secondaryY = 98;
    double seatY = 140, keyY = 158, stripH = 8;
    double chartTop = 192, chartBottom = 420;
    double speedTop = 40;
    std::string svg;

    std::string x(double ms) const {
        return fmt::format("{:.1f}", left + (right - left) * ms / endMs);
    }
    std::string y(double speed) const {
        return fmt::format("{:.1f}", chartBottom - (chartBottom - chartTop) * speed / speedTop);
    }
    double span(double fromMs, double toMs) const {
        return (right - left) * (toMs - fromMs) / endMs;
    }
    // Where a stretch of frames starts and where the frame after it starts (or the run ends).
    double fromMs(const Stretch& w) const { return static_cast<double>(frames[w.first].timeMs); }
    double toMs(const Stretch& w) const {
        return w.last + 1 < frames.size() ? static_cast<double>(frames[w.last + 1].timeMs) : endMs;
    }
    void rect(const std::string& x0, double y0, double w, double h, const std::string& paint) {
        svg += line(R"(<rect x="{}" y="{:.0f}" width="{:.2f}" height="{:.0f}" {}/>)", x0, y0, w, h,
                    paint);
    }
    // A stretch of frames as a strip from `top`, `h` high.
    void strip(const Stretch& w, double top, double h, const std::string& paint) {
        rect(x(fromMs(w)), top, span(fromMs(w), toMs(w)), h, paint);
    }
    void label(double y0, const std::string& text, const std::string& size = "") {
        svg += line(R"(<text x="{:.0f}" y="{:.0f}" text-anchor="end"{}>{}</text>)", left - 8, y0,
                    size.empty() ? "" : R"( font-size=")" + size + "\"", xmlText(text));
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
    const World stock;
    Rgb color = primary ? stock.primary : stock.secondary;
    double from = 0;
    for (const FrameRecord& f : c.frames) {
        const std::optional<Rgb>& change = primary ? f.primary : f.secondary;
        if (change && !(*change == color)) {
            c.rect(c.x(from), top, c.span(from, f.timeMs) + 0.3, c.bandH, fill(color));
            color = *change;
            from = f.timeMs;
        }
    }
    c.rect(c.x(from), top, c.span(from, c.endMs), c.bandH, fill(color));
    c.rect(whole(c.left), top, c.right - c.left, c.bandH, R"(fill="none" stroke="#333")");
}

// When the player sits in the car.
void seatStrip(Chart& c) {
    c.label(c.seatY + 8, "in the car", "11");
    for (const Stretch& w : stretches(c.frames, [](const FrameRecord& f) { return f.inVehicle; })) {
        c.strip(w, c.seatY, c.stripH, R"(fill="#555")");
    }
}

// When the key is down: filled while the module takes it into account, hollow while it is told
// that the game is not in front.
void keyStrip(Chart& c) {
    c.label(c.keyY + 8, c.run.key + " down", "11");
    for (const Stretch& w : stretches(c.frames, [&c](const FrameRecord& f) {
             return f.down(c.run.keyCode) && !ignoredFrame(f);
         })) {
        c.strip(w, c.keyY, c.stripH, R"(fill="#555")");
    }
    for (const Stretch& w : stretches(c.frames, ignoredFrame)) {
        c.strip(w, c.keyY + 0.5, c.stripH - 1, R"(fill="#fff" stroke="#222")");
    }
}

// Where the game was not in front, behind the speed chart.
void awayShading(Chart& c, const std::vector<Stretch>& away) {
    for (const Stretch& w : away) {
        c.strip(w, c.chartTop, c.chartBottom - c.chartTop, R"(fill="#8a8a8a" fill-opacity="0.22")");
    }
}

// Message windows behind the speed chart, each with an edge where it starts, so that one right
// after another stays two.
void messageWindowLayer(Chart& c) {
    for (const Stretch& w : c.run.messages) {
        const double from = c.fromMs(w), to = c.toMs(w);
        const FrameRecord& first = c.frames[w.first];
        const std::string& message = *first.text;
        const Shade& shade = shadeOf(message);
        const std::string x0 = c.x(from);
        // How the module drew it, from its first frame's calls.
        std::string how;
        if (!first.drawn.empty()) {
            const DrawnText& d = first.drawn.back();
            const TextStyle& st = d.style;
            how = fmt::format(", drawn in {} at alpha {}, size {}, at {}, {}{}",
                              hexColor({st.red, st.green, st.blue}), st.alpha,
                              text::floating(st.size), text::floating(d.x), text::floating(d.y),
                              st.centre ? ", centred" : "");
        }
        c.svg +=
            "<g><title>" +
            xmlText(fmt::format("\"{}\" from {}, shown in {}{}", message, seconds(first.timeMs),
                                text::countOf(w.frames(), "frame"), how)) +
            "</title>\n";
        c.strip(w, c.chartTop, c.chartBottom - c.chartTop,
                fmt::format(R"(fill="{}" fill-opacity="0.35")", shade.fill));
        c.svg += line(R"(<line x1="{0}" x2="{0}" y1="{1:.0f}" y2="{2:.0f}" stroke="{3}" )"
                      R"(stroke-width="1.5"/>)",
                      x0, c.chartTop, c.chartBottom, shade.edge);
        // A label only where it fits: short windows stay unlabelled rather than overlap.
        if (c.span(from, to) >= 40) {
            c.svg +=
                line(R"(<text x="{}" dx="5" y="{:.0f}" font-size="12" fill="{}">"{}"</text>)", x0,
                     c.chartTop + 16, shade.edge, xmlText(message.substr(message.rfind(' ') + 1)));
        }
        c.svg += "</g>\n";
    }
}

// The grid, the axes and their labels, and the speed from which every frame repaints.
void axes(Chart& c) {
    // A line every 10 m/s, or every 100, 1000 and so on, so that a speed as fast as a float
    // allows still gets a score of lines, not more lines than memory holds.
    double every = 10;
    while (c.speedTop / every > 20) {
        every *= 10;
    }
    for (double v = 0; v <= c.speedTop; v += every) {
        c.svg += line(R"(<line x1="{0:.0f}" x2="{1:.0f}" y1="{2}" y2="{2}" stroke="#ddd"/>)",
                      c.left, c.right, c.y(v));
        // Past a million, as 1e+38 rather than 39 digits that run off the picture.
        c.svg += line(R"(<text x="{:.0f}" y="{}" text-anchor="end">{}</text>)", c.left - 8,
                      c.y(v - c.speedTop * 0.015),
                      v < 1e6 ? fmt::format("{:.0f}", v) : fmt::format("{:.0e}", v));
    }
    double step = 1000;
    for (double candidate : {1000.0, 2000.0, 5000.0, 10000.0, 30000.0, 60000.0}) {
        step = candidate;
        if (c.endMs / candidate <= 16) {
            break;
        }
    }
    for (double t = 0; t <= c.endMs; t += step) {
        c.svg += line(R"(<line x1="{0}" x2="{0}" y1="{1:.0f}" y2="{2:.0f}" stroke="#333"/>)",
                      c.x(t), c.chartBottom, c.chartBottom + 5);
        c.svg += line(R"(<text x="{}" y="{:.0f}" text-anchor="middle">{:.0f}</text>)", c.x(t),
                      c.chartBottom + 19, t / 1000);
    }
    c.rect(whole(c.left), c.chartTop, c.right - c.left, c.chartBottom - c.chartTop,
           R"(fill="none" stroke="#333")");
    c.svg += line(R"(<text x="{:.0f}" y="{:.0f}" text-anchor="middle">time (s)</text>)",
                  (c.left + c.right) / 2, c.chartBottom + 38);
    c.svg += line(R"svg(<text transform="translate(28 {:.0f}) rotate(-90)" )svg"
                  R"(text-anchor="middle">speed (m/s)</text>)",
                  (c.chartTop + c.chartBottom) / 2);
    c.svg += line(R"(<line x1="{0:.0f}" x2="{1:.0f}" y1="{2}" y2="{2}" stroke="#c0392b" )"
                  R"(stroke-dasharray="6 4"/>)",
                  c.left, c.right, c.y(everyFrameSpeed()));
}

// The speed curve, broken where the speed is not a plain number; those frames get a cross.
// Whether any did.
bool speedCurve(Chart& c) {
    std::string points;
    auto flush = [&]() {
        if (!points.empty()) {
            c.svg += line(
                R"(<polyline fill="none" stroke="#1f5fbf" stroke-width="2" points="{}"/>)", points);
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
            c.svg += line(R"(<text x="{}" y="{}" text-anchor="middle" dy="4" fill="#c0392b" )"
                          R"(font-weight="bold">x</text>)",
                          c.x(f.timeMs), c.y(std::isinf(f.speed) && f.speed > 0 ? c.speedTop : 0));
            lastCross = f.timeMs;
            crossed = true;
        }
    }
    flush();
    return crossed;
}

// The marks for presses, drawn at (px, py): filled where the module took the press into account,
// hollow where it was told the game was not in front, a small grey ring where no frame saw it or
// the module never asks for the key.
std::string pressMark(const std::string& px, double py, Fate fate) {
    if (fate == Fate::Unseen || fate == Fate::NotPolled) {
        return line(
            R"(<circle cx="{}" cy="{:.0f}" r="3.5" fill="#fff" stroke="#888" stroke-width="1.5"/>)",
            px, py - 5);
    }
    return line(R"(<path d="M{} {:.0f} l-6 -10 h12 z" {}/>)", px, py,
                fate == Fate::Seen ? R"(fill="#222")" : R"(fill="#fff" stroke="#222")");
}

std::string pressTitle(const Press& press) {
    const std::string key = keys::nameOf(press.key);
    switch (press.fate) {
        case Fate::Seen:
            return key + " down";
        case Fate::Ignored:
            return key + " down, ignored: the game not in front";
        case Fate::NotPolled:
            return key + " down: the module never asks for it";
        case Fate::Unseen:
            break;
    }
    return key + " down and up again: no frame saw it";
}

// The presses above the chart, each with a line down through it.
void pressMarkers(Chart& c) {
    const std::string& key = c.run.key;
    c.label(c.chartTop - 10, key, "11");
    for (const Press& p : c.run.presses) {
        const std::string px = c.x(static_cast<double>(p.timeMs));
        c.svg += "<g><title>" + xmlText(pressTitle(p) + " at " + seconds(p.timeMs)) + "</title>\n";
        if (p.fate == Fate::Seen || p.fate == Fate::Ignored) {
            c.svg +=
                line(R"(<line x1="{0}" x2="{0}" y1="{1:.0f}" y2="{2:.0f}" stroke="{3}" )"
                     R"(stroke-width="1" stroke-dasharray="2 3"/>)",
                     px, c.chartTop - 8, c.chartBottom, p.fate == Fate::Seen ? "#222" : "#888");
        }
        c.svg += pressMark(px, c.chartTop - 2, p.fate) + "</g>\n";
    }
}

// A mark against the plug-in's rule, above the color bands: a red diamond for a repaint the rule
// does not allow, a hollow one for a repaint it asked for that did not come.
std::string ruleMarkShape(const std::string& px, double py, RuleMark::Kind kind) {
    return line(R"(<path d="M{} {:.0f} l5 6 l-5 6 l-5 -6 z" {}/>)", px, py - 6,
                kind == RuleMark::Kind::NotAllowed
                    ? R"(fill="#c0392b")"
                    : R"(fill="#fff" stroke="#c0392b" stroke-width="1.5")");
}

void ruleMarkLayer(Chart& c) {
    for (const RuleMark& m : c.run.marks) {
        const FrameRecord& f = c.frames[m.frame];
        const std::string px = c.x(static_cast<double>(f.timeMs));
        std::string what = "at " + seconds(f.timeMs);
        if (m.kind == RuleMark::Kind::NotAllowed) {
            // A repaint the rule does not allow is in a frame that set a color: it has its repaint.
            const std::optional<std::uint32_t> since = c.run.repaintAt(m.frame)->sinceLastMs;
            what = "repaint " + what +
                   (since ? fmt::format(", {} ms after the last repaint", *since) : ", the first");
        }
        c.svg += "<g class=\"rule-mark\"><title>" +
                 xmlText(what + ": " + ruleMarkText(m, c.run.key)) + "</title>\n";
        c.svg += line(R"(<line x1="{0}" x2="{0}" y1="{1:.0f}" y2="{2:.0f}" stroke="#c0392b" )"
                      R"(stroke-width="1"/>)",
                      px, c.primaryY - 6, c.secondaryY + c.bandH);
        c.svg += ruleMarkShape(px, c.primaryY - 6, m.kind) + "</g>\n";
    }
}

// An entry of the legend: its swatch drawn at (x, y), and its label.
struct LegendEntry {
    std::function<std::string(double x, double y)> swatch;
    std::string label;
};

std::string lineSwatch(double x, double y, const std::string& paint) {
    return line(R"(<line x1="{:.0f}" x2="{:.0f}" y1="{:.0f}" y2="{:.0f}" {}/>)", x, x + 20, y, y,
                paint);
}

std::string boxSwatch(double x, double y, const std::string& paint) {
    return line(R"(<rect x="{:.0f}" y="{:.0f}" width="20" height="14" {}/>)", x, y - 7, paint);
}

LegendEntry pressEntry(Fate fate, const std::string& label) {
    return {[fate](double x, double y) { return pressMark(whole(x + 10), y + 6, fate); }, label};
}

LegendEntry messageEntry(const Shade& shade, const std::string& word) {
    return {[&shade](double x, double y) {
                return boxSwatch(x, y,
                                 fmt::format(R"(fill="{}" fill-opacity="0.5" stroke="{}")",
                                             shade.fill, shade.edge));
            },
            "message: " + word};
}

LegendEntry markEntry(RuleMark::Kind kind, const std::string& label) {
    return {[kind](double x, double y) { return ruleMarkShape(whole(x + 10), y, kind); }, label};
}

// What the legend names: the speed, the every-frame line and a pressed key always, the rest only
// where the picture shows it.
std::vector<LegendEntry> legendEntries(const Chart& c, bool crossed, bool away) {
    const Analysis& run = c.run;
    auto any = [&](Fate fate) {
        return std::any_of(run.presses.begin(), run.presses.end(),
                           [fate](const Press& p) { return p.fate == fate; });
    };
    auto anyMessage = [&](const Shade& shade) {
        return std::any_of(run.messages.begin(), run.messages.end(), [&](const Stretch& w) {
            return &shadeOf(*c.frames[w.first].text) == &shade;
        });
    };
    auto anyMark = [&](RuleMark::Kind kind) {
        return std::any_of(run.marks.begin(), run.marks.end(),
                           [kind](const RuleMark& m) { return m.kind == kind; });
    };
    std::vector<LegendEntry> entries;
    entries.push_back({[](double x, double y) {
                           return lineSwatch(x, y, R"(stroke="#1f5fbf" stroke-width="2")");
                       },
                       "speed"});
    if (anyMessage(kOnShade)) {
        entries.push_back(messageEntry(kOnShade, "on"));
    }
    if (anyMessage(kOffShade)) {
        entries.push_back(messageEntry(kOffShade, "off"));
    }
    entries.push_back(pressEntry(Fate::Seen, run.key + " pressed"));
    entries.push_back({[](double x, double y) {
                           return lineSwatch(x, y, R"(stroke="#c0392b" stroke-dasharray="6 4")");
                       },
                       "the rule: a repaint on every frame from " + everyFrameText() + " m/s"});
    if (anyMark(RuleMark::Kind::NotAllowed)) {
        entries.push_back(
            markEntry(RuleMark::Kind::NotAllowed, "a repaint the plug-in's rule does not allow"));
    }
    if (anyMark(RuleMark::Kind::Missed)) {
        entries.push_back(
            markEntry(RuleMark::Kind::Missed, "a repaint the rule asked for that did not come"));
    }
    if (crossed) {
        entries.push_back(
            {[](double x, double y) {
                 return line(R"(<text x="{:.0f}" y="{:.0f}" text-anchor="middle" fill="#c0392b" )"
                             R"(font-weight="bold">x</text>)",
                             x + 10, y + 4);
             },
             "speed NaN, negative or infinite"});
    }
    if (away) {
        entries.push_back({[](double x, double y) {
                               return boxSwatch(x, y, R"(fill="#8a8a8a" fill-opacity="0.4")");
                           },
                           "game not in front"});
    }
    if (any(Fate::Ignored) || !run.holdOvers.empty()) {
        entries.push_back(pressEntry(Fate::Ignored, run.key + " ignored: the game not in front"));
    }
    if (any(Fate::Unseen)) {
        entries.push_back(
            pressEntry(Fate::Unseen, run.key + " down and up between two frames: unseen"));
    }
    if (any(Fate::NotPolled)) {
        entries.push_back(pressEntry(Fate::NotPolled, "a key the module never asks for"));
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
        out += e.swatch(lx, ly) +
               line(R"(<text x="{:.0f}" y="{:.0f}">{}</text>)", lx + 26, ly + 4, xmlText(e.label));
        lx += w;
    }
    return ly + 26;
}

}  // namespace

std::string svgPicture(const Analysis& run, const std::string& title) {
    const std::vector<FrameRecord>& frames = run.frames;
    Chart c{run, std::max<double>(frames.empty() ? 1 : frames.back().timeMs + 17, 1)};
    float maxSpeed = 40;
    for (const FrameRecord& f : frames) {
        if (std::isfinite(f.speed)) {
            maxSpeed = std::max(maxSpeed, f.speed);
        }
    }
    c.speedTop = std::ceil((maxSpeed + 1) / 10.0) * 10.0;
    const std::vector<Stretch> away =
        stretches(frames, [](const FrameRecord& f) { return f.focus != Focus::Game; });

    colorBand(c, c.primaryY, true, "primary");
    colorBand(c, c.secondaryY, false, "secondary");
    seatStrip(c);
    keyStrip(c);
    awayShading(c, away);
    messageWindowLayer(c);
    axes(c);
    const bool crossed = speedCurve(c);
    pressMarkers(c);
    ruleMarkLayer(c);

    std::string legendSvg;
    const double height = legend(c, legendEntries(c, crossed, !away.empty()), legendSvg);
    std::string s = std::string(kChartFirstLine) + "\n";
    s += line(R"(<svg xmlns="http://www.w3.org/2000/svg" width="{0:.0f}" height="{1:.0f}" )"
              R"(viewBox="0 0 {0:.0f} {1:.0f}" font-family="DejaVu Sans, Arial, sans-serif" )"
              R"(font-size="13">)",
              c.width, height);
    s += line(R"(<rect width="100%" height="100%" fill="#ffffff"/>)");
    s += line(R"(<text x="{:.0f}" y="28" font-size="17" font-weight="bold">{}</text>)", c.left,
              xmlText(title));
    return s + c.svg + legendSvg + "</svg>\n";
}

}  // namespace sim
