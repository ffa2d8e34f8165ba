// Turns a run's frames into the timeline, the summary line and the SVG picture.
#include "core/preview.h"

#include <algorithm>
#include <cmath>
#include <map>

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

// F12 down and the module, asking which window is in front, told that it is not the game's:
// each stretch is one press (or one hold) ignored.
std::vector<Window> ignoredPresses(const std::vector<FrameRecord>& frames) {
    return stretches(frames, [](const FrameRecord& f) {
        return f.f12Down && f.toldGameInFront && !*f.toldGameInFront;
    });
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

std::string timeline(const PreviewInput& in, bool swatches) {
    const std::vector<FrameRecord>& frames = in.world.frames();
    const std::vector<Window> windows = messageWindows(frames);

    // Everything that happens, in time order; at equal times scenario events come first.
    struct Item {
        std::uint64_t timeMs;
        int order;
        std::string text;
        int band;  // repaints only, else -1
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < in.markers.size(); ++i) {
        items.push_back({in.markers[i].timeMs, 0, in.markers[i].text, -1});
    }
    for (const Window& w : ignoredPresses(frames)) {
        std::string text = "F12 down, game not in front: ignored";
        if (w.last > w.first) {
            text += ", held for " + countOf(w.last - w.first + 1, "frame") + " to " +
                    seconds(frames[w.last].timeMs);
        }
        items.push_back({frames[w.first].timeMs, 1, text, -1});
    }
    for (const Window& w : windows) {
        const FrameRecord& first = frames[w.first];
        items.push_back({first.timeMs, 1,
                         "message \"" + *first.text + "\", shown in " +
                             countOf(w.last - w.first + 1, "frame") + " to " +
                             seconds(frames[w.last].timeMs),
                         -1});
    }
    for (const FrameRecord& f : frames) {
        if (!f.primary) {
            continue;
        }
        std::string text = "repaint  primary " + colorText(*f.primary, swatches) + "  secondary ";
        text += f.secondary ? colorText(*f.secondary, swatches) : std::string("unchanged");
        text += "  interval " + std::to_string(check::expectedInterval(f.speed)) + " ms at speed " +
                formatFloat(f.speed);
        items.push_back({f.timeMs, 2, text, bandOf(f.speed)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.timeMs != b.timeMs ? a.timeMs < b.timeMs : a.order < b.order;
    });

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
    return out + "\n";
}

std::string svgPicture(const PreviewInput& in) {
    const std::vector<FrameRecord>& frames = in.world.frames();
    const std::vector<Window> windows = messageWindows(frames);
    const double endMs = std::max<double>(frames.empty() ? 1 : frames.back().timeMs + 17, 1);

    const std::vector<Window> ignored = ignoredPresses(frames);
    const std::vector<Window> away =
        stretches(frames, [](const FrameRecord& f) { return f.focus != Focus::Game; });
    // A second legend row only for a run in which the game was not always in front.
    const bool focusShown = !ignored.empty() || !away.empty();
    const double left = 90, right = 980, width = 1000, height = focusShown ? 532 : 510;
    const double bandH = 34, primaryY = 56, secondaryY = primaryY + bandH + 8;
    const double seatY = secondaryY + bandH + 8, seatH = 8;
    const double chartTop = 192, chartBottom = 420;
    float maxSpeed = 40;
    for (const FrameRecord& f : frames) {
        if (std::isfinite(f.speed)) {
            maxSpeed = std::max(maxSpeed, f.speed);
        }
    }
    const double speedTop = std::ceil((maxSpeed + 1) / 10.0) * 10.0;
    auto x = [&](double ms) { return formatFixed(left + (right - left) * ms / endMs, 1); };
    auto y = [&](double speed) {
        return formatFixed(chartBottom - (chartBottom - chartTop) * speed / speedTop, 1);
    };

    std::string s =
        "<!-- A run of the simulated game: the car's colors over time above the speed curve. "
        "-->\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + formatFixed(width, 0) +
         "\" height=\"" + formatFixed(height, 0) + "\" viewBox=\"0 0 " + formatFixed(width, 0) +
         " " + formatFixed(height, 0) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"13\">\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + formatFixed(left, 0) +
         "\" y=\"28\" font-size=\"17\" font-weight=\"bold\">" + xmlText(in.title) + "</text>\n";

    // Color bands: one rectangle per stretch of one color.
    auto band = [&](double top, bool primary, const char* label) {
        s += "<text x=\"" + formatFixed(left - 8, 0) + "\" y=\"" + formatFixed(top + 22, 0) +
             "\" text-anchor=\"end\">" + label + "</text>\n";
        Rgb color{70, 74, 80};
        double from = 0;
        for (const FrameRecord& f : frames) {
            const std::optional<Rgb>& change = primary ? f.primary : f.secondary;
            if (change && !(*change == color)) {
                s += "<rect x=\"" + x(from) + "\" y=\"" + formatFixed(top, 0) + "\" width=\"" +
                     formatFixed((right - left) * (f.timeMs - from) / endMs + 0.3, 2) +
                     "\" height=\"" + formatFixed(bandH, 0) + "\" fill=\"" + hexColor(color) +
                     "\"/>\n";
                color = *change;
                from = f.timeMs;
            }
        }
        s += "<rect x=\"" + x(from) + "\" y=\"" + formatFixed(top, 0) + "\" width=\"" +
             formatFixed((right - left) * (endMs - from) / endMs, 2) + "\" height=\"" +
             formatFixed(bandH, 0) + "\" fill=\"" + hexColor(color) + "\"/>\n";
        s += "<rect x=\"" + formatFixed(left, 0) + "\" y=\"" + formatFixed(top, 0) + "\" width=\"" +
             formatFixed(right - left, 0) + "\" height=\"" + formatFixed(bandH, 0) +
             "\" fill=\"none\" stroke=\"#333\"/>\n";
    };
    band(primaryY, true, "primary");
    band(secondaryY, false, "secondary");

    // When the player sits in the car.
    s += "<text x=\"" + formatFixed(left - 8, 0) + "\" y=\"" + formatFixed(seatY + 8, 0) +
         "\" text-anchor=\"end\" font-size=\"11\">in the car</text>\n";
    for (std::size_t i = 0; i < frames.size();) {
        std::size_t end = i;
        while (end < frames.size() && frames[end].inVehicle == frames[i].inVehicle) {
            ++end;
        }
        if (frames[i].inVehicle) {
            const double to = end < frames.size() ? frames[end].timeMs : endMs;
            s += "<rect x=\"" + x(frames[i].timeMs) + "\" y=\"" + formatFixed(seatY, 0) +
                 "\" width=\"" + formatFixed((right - left) * (to - frames[i].timeMs) / endMs, 2) +
                 "\" height=\"" + formatFixed(seatH, 0) + "\" fill=\"#555\"/>\n";
        }
        i = end;
    }

    // Where the game was not in front, behind the speed chart.
    for (const Window& w : away) {
        const double from = frames[w.first].timeMs;
        const double to = w.last + 1 < frames.size() ? frames[w.last + 1].timeMs : endMs;
        s += "<rect x=\"" + x(from) + "\" y=\"" + formatFixed(chartTop, 0) + "\" width=\"" +
             formatFixed((right - left) * (to - from) / endMs, 2) + "\" height=\"" +
             formatFixed(chartBottom - chartTop, 0) +
             "\" fill=\"#8a8a8a\" fill-opacity=\"0.22\"/>\n";
    }

    // Message windows behind the speed chart.
    for (const Window& w : windows) {
        const double from = frames[w.first].timeMs;
        const double to = w.last + 1 < frames.size() ? frames[w.last + 1].timeMs : endMs;
        const std::string& message = *frames[w.first].text;
        const std::string word = message.substr(message.rfind(' ') + 1);
        s += "<rect x=\"" + x(from) + "\" y=\"" + formatFixed(chartTop, 0) + "\" width=\"" +
             formatFixed((right - left) * (to - from) / endMs, 2) + "\" height=\"" +
             formatFixed(chartBottom - chartTop, 0) +
             "\" fill=\"#ffd54a\" fill-opacity=\"0.35\"/>\n";
        // A label only where it fits: short windows stay unlabelled rather than overlap.
        if ((right - left) * (to - from) / endMs >= 40) {
            s += "<text x=\"" + x(from) + "\" dx=\"5\" y=\"" + formatFixed(chartTop + 16, 0) +
                 "\" font-size=\"12\" fill=\"#7a5a00\">\"" + xmlText(word) + "\"</text>\n";
        }
    }

    // Axes, grid and labels.
    for (double v = 0; v <= speedTop; v += 10) {
        s += "<line x1=\"" + formatFixed(left, 0) + "\" x2=\"" + formatFixed(right, 0) +
             "\" y1=\"" + y(v) + "\" y2=\"" + y(v) + "\" stroke=\"#ddd\"/>\n";
        s += "<text x=\"" + formatFixed(left - 8, 0) + "\" y=\"" + y(v - speedTop * 0.015) +
             "\" text-anchor=\"end\">" + formatFixed(v, 0) + "</text>\n";
    }
    double step = 1000;
    for (double candidate : {1000.0, 2000.0, 5000.0, 10000.0, 30000.0, 60000.0}) {
        step = candidate;
        if (endMs / candidate <= 16) {
            break;
        }
    }
    for (double t = 0; t <= endMs; t += step) {
        s += "<line x1=\"" + x(t) + "\" x2=\"" + x(t) + "\" y1=\"" + formatFixed(chartBottom, 0) +
             "\" y2=\"" + formatFixed(chartBottom + 5, 0) + "\" stroke=\"#333\"/>\n";
        s += "<text x=\"" + x(t) + "\" y=\"" + formatFixed(chartBottom + 19, 0) +
             "\" text-anchor=\"middle\">" + formatFixed(t / 1000, 0) + "</text>\n";
    }
    s += "<rect x=\"" + formatFixed(left, 0) + "\" y=\"" + formatFixed(chartTop, 0) +
         "\" width=\"" + formatFixed(right - left, 0) + "\" height=\"" +
         formatFixed(chartBottom - chartTop, 0) + "\" fill=\"none\" stroke=\"#333\"/>\n";
    s += "<text x=\"" + formatFixed((left + right) / 2, 0) + "\" y=\"" +
         formatFixed(chartBottom + 38, 0) + "\" text-anchor=\"middle\">time (s)</text>\n";
    s += "<text transform=\"translate(28 " + formatFixed((chartTop + chartBottom) / 2, 0) +
         ") rotate(-90)\" text-anchor=\"middle\">speed (m/s)</text>\n";

    // Above this speed the car is repainted on every frame.
    s += "<line x1=\"" + formatFixed(left, 0) + "\" x2=\"" + formatFixed(right, 0) + "\" y1=\"" +
         y(everyFrameSpeed()) + "\" y2=\"" + y(everyFrameSpeed()) +
         "\" stroke=\"#c0392b\" stroke-dasharray=\"6 4\"/>\n";

    // The speed curve, broken where the speed is not a plain number; those frames get a cross.
    std::string points;
    auto flush = [&]() {
        if (!points.empty()) {
            s += "<polyline fill=\"none\" stroke=\"#1f5fbf\" stroke-width=\"2\" points=\"" +
                 points + "\"/>\n";
            points.clear();
        }
    };
    std::uint64_t lastCross = 0;
    bool crossed = false;
    for (const FrameRecord& f : frames) {
        if (std::isfinite(f.speed) && f.speed >= 0) {
            points += x(f.timeMs) + "," + y(f.speed) + " ";
            continue;
        }
        flush();
        if (!crossed || f.timeMs - lastCross > endMs / 200) {
            const std::string cx = x(f.timeMs),
                              cy = y(std::isinf(f.speed) && f.speed > 0 ? speedTop : 0);
            s += "<text x=\"" + cx + "\" y=\"" + cy +
                 "\" text-anchor=\"middle\" dy=\"4\" fill=\"#c0392b\" "
                 "font-weight=\"bold\">x</text>\n";
            lastCross = f.timeMs;
            crossed = true;
        }
    }
    flush();

    // F12 presses: a marker above the chart, hollow where the game was not in front.
    auto pressMarker = [&](double ms, bool taken) {
        const std::string px = x(ms);
        s += "<line x1=\"" + px + "\" x2=\"" + px + "\" y1=\"" + formatFixed(chartTop - 8, 0) +
             "\" y2=\"" + formatFixed(chartBottom, 0) + "\" stroke=\"" + (taken ? "#222" : "#888") +
             "\" stroke-width=\"1\" stroke-dasharray=\"2 3\"/>\n";
        s += "<path d=\"M" + px + " " + formatFixed(chartTop - 2, 0) + " l-6 -10 h12 z\" " +
             (taken ? "fill=\"#222\"" : "fill=\"#fff\" stroke=\"#222\"") + "/>\n";
    };
    for (const Marker& m : in.markers) {
        const bool wasIgnored = std::any_of(ignored.begin(), ignored.end(), [&](const Window& w) {
            return frames[w.first].timeMs == m.timeMs;
        });
        if (m.kind == Marker::Kind::Press && !wasIgnored) {
            pressMarker(m.timeMs, true);
        }
    }
    for (const Window& w : ignored) {
        pressMarker(frames[w.first].timeMs, false);
    }
    s += "<text x=\"" + formatFixed(left - 8, 0) + "\" y=\"" + formatFixed(chartTop - 10, 0) +
         "\" text-anchor=\"end\" font-size=\"11\">F12</text>\n";

    // Legend.
    double ly = 510 - 26;
    double lx = left;
    auto legend = [&](const std::string& swatch, const std::string& label, double w) {
        s += swatch;
        s += "<text x=\"" + formatFixed(lx + 26, 0) + "\" y=\"" + formatFixed(ly + 4, 0) + "\">" +
             xmlText(label) + "</text>\n";
        lx += w;
    };
    legend("<line x1=\"" + formatFixed(lx, 0) + "\" x2=\"" + formatFixed(lx + 20, 0) + "\" y1=\"" +
               formatFixed(ly, 0) + "\" y2=\"" + formatFixed(ly, 0) +
               "\" stroke=\"#1f5fbf\" stroke-width=\"2\"/>\n",
           "speed", 90);
    auto box = [&](const std::string& fill) {
        return "<rect x=\"" + formatFixed(lx, 0) + "\" y=\"" + formatFixed(ly - 7, 0) +
               "\" width=\"20\" height=\"14\" fill=\"" + fill + "\"/>\n";
    };
    auto triangle = [&](const std::string& paint) {
        return "<path d=\"M" + formatFixed(lx + 10, 0) + " " + formatFixed(ly + 6, 0) +
               " l-6 -10 h12 z\" " + paint + "/>\n";
    };
    legend(box("#ffd54a\" fill-opacity=\"0.5"), "message shown", 150);
    legend(triangle("fill=\"#222\""), "F12 pressed", 130);
    legend("<line x1=\"" + formatFixed(lx, 0) + "\" x2=\"" + formatFixed(lx + 20, 0) + "\" y1=\"" +
               formatFixed(ly, 0) + "\" y2=\"" + formatFixed(ly, 0) +
               "\" stroke=\"#c0392b\" stroke-dasharray=\"6 4\"/>\n",
           "repaint on every frame from " + everyFrameText() + " m/s", 300);
    if (crossed) {
        legend("<text x=\"" + formatFixed(lx + 10, 0) + "\" y=\"" + formatFixed(ly + 4, 0) +
                   "\" text-anchor=\"middle\" fill=\"#c0392b\" font-weight=\"bold\">x</text>\n",
               "speed NaN, negative or infinite", 0);
    }
    if (focusShown) {
        ly += 22;
        lx = left;
        legend(box("#8a8a8a\" fill-opacity=\"0.4"), "game not in front", 170);
        legend(triangle("fill=\"#fff\" stroke=\"#222\""), "F12 ignored: game not in front", 0);
    }
    s += "</svg>\n";
    return s;
}

}  // namespace sim
