// Works out once what a run's timeline, summary and pictures show: presses, windows, gaps, marks.
#include "core/analysis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "interval_oracle.h"
#include "keys.h"
#include "plugin_rules.h"

namespace sim {

namespace {

// The key the module polls: the first it asks for in the run; without one, the first pressed,
// else the plug-in's by the rules.
int polledKey(const std::vector<FrameRecord>& frames, const std::vector<Marker>& markers) {
    for (const FrameRecord& f : frames) {
        if (!f.keysPolled.empty()) {
            return f.keysPolled.front();
        }
    }
    for (const Marker& m : markers) {
        if (m.kind == Marker::Kind::Press) {
            return m.key;
        }
    }
    return rules::kToggleKey;
}

bool anyPolled(const std::vector<FrameRecord>& frames, int key) {
    return std::any_of(frames.begin(), frames.end(),
                       [key](const FrameRecord& f) { return f.polled(key); });
}

// Each press with its fate, and the hold-overs: frames in which the key, pressed earlier, is still
// down while the module is told that the game is not in front.
void keyHistory(Analysis& a) {
    const std::vector<FrameRecord>& frames = a.frames;
    const std::vector<Marker>& markers = a.markers;
    // The presses each frame is the first to see; a stretch of ignored frames starts anew at each.
    std::vector<std::vector<std::size_t>> firstSeenBy(frames.size());
    std::vector<int> keysPressed;
    for (std::size_t i = 0; i < markers.size(); ++i) {
        if (markers[i].kind != Marker::Kind::Press) {
            continue;
        }
        const int key = markers[i].key;
        const std::size_t frame = markers[i].frame;
        auto release = std::find_if(
            markers.begin() + static_cast<std::ptrdiff_t>(i) + 1, markers.end(),
            [key](const Marker& m) { return m.kind == Marker::Kind::Release && m.key == key; });
        Fate fate = Fate::Unseen;
        if (key != a.keyCode && !anyPolled(frames, key)) {
            fate = Fate::NotPolled;
        } else if (frame < frames.size() && (release == markers.end() || release->frame > frame)) {
            fate = ignoredFrame(frames[frame]) ? Fate::Ignored : Fate::Seen;
            firstSeenBy[frame].push_back(a.presses.size());
        }
        Press press{markers[i].timeMs, frame, key,          fate,
                    {frame, frame},    false, std::nullopt, false};
        press.firstOfItsKey = !contains(keysPressed, key);
        if (press.firstOfItsKey) {
            keysPressed.push_back(key);
        }
        a.presses.push_back(press);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!ignoredFrame(frames[i])) {
            continue;
        }
        Stretch held{i, i};
        while (held.last + 1 < frames.size() && ignoredFrame(frames[held.last + 1]) &&
               firstSeenBy[held.last + 1].empty()) {
            ++held.last;
        }
        if (firstSeenBy[i].empty()) {
            a.holdOvers.push_back(held);
        }
        for (std::size_t press : firstSeenBy[i]) {
            a.presses[press].held = held;
        }
        i = held.last;
    }
}

// For each seen press, whether the module switched: a new message in the next frame, as a toggle
// shows. If it did not, the ticks since its last switch (the frame before a message began), or
// since 0 when none came before, where the plug-in's count starts at load.
void switches(Analysis& a) {
    for (Press& p : a.presses) {
        if (p.fate != Fate::Seen) {
            continue;
        }
        std::optional<std::size_t> lastSwitch;
        for (const Stretch& w : a.messages) {
            if (w.first == p.frame + 1) {
                p.switched = true;
            } else if (w.first <= p.frame) {
                lastSwitch = w.first - 1;
            }
        }
        if (!p.switched && p.frame + 1 < a.frames.size()) {
            const Tick now = a.frames[p.frame].tick;
            p.sinceSwitchMs =
                static_cast<Tick>(now - (lastSwitch ? a.frames[*lastSwitch].tick : 0));
        }
    }
}

// Every frame that set a color, with the ticks since the last one that set the primary.
std::vector<Repaint> repaints(const std::vector<FrameRecord>& frames) {
    std::vector<Repaint> out;
    const FrameRecord* previous = nullptr;
    for (const FrameRecord& f : frames) {
        if (!f.primary && !f.secondary) {
            continue;
        }
        Repaint r{f.index, std::nullopt};
        if (previous != nullptr) {
            r.sinceLastMs = static_cast<Tick>(f.tick - previous->tick);
        }
        out.push_back(r);
        if (f.primary) {
            previous = &f;
        }
    }
    return out;
}

// The gaps between repaints of the primary that no toggle (taken from a message window's start),
// no change of seat and no tick jump breaks.
std::vector<Gap> repaintGaps(const Analysis& a) {
    std::vector<std::uint64_t> breaks;
    for (const Marker& m : a.markers) {
        if (m.kind == Marker::Kind::Enter || m.kind == Marker::Kind::Leave ||
            m.kind == Marker::Kind::TickJump) {
            breaks.push_back(m.timeMs);
        }
    }
    for (const Stretch& w : a.messages) {
        breaks.push_back(a.frames[w.first].timeMs);
    }
    // Sorted, so that each gap looks up its first break after its start instead of all of them.
    std::sort(breaks.begin(), breaks.end());
    std::vector<Gap> out;
    const FrameRecord* previous = nullptr;
    for (const FrameRecord& f : a.frames) {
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

// The rule itself is the frame model's (interval_oracle.h); this only walks the run's frames
// through it, in the plug-in's order: the color step with the state before the frame's toggle.
std::vector<RuleMark> ruleMarks(const std::vector<FrameRecord>& frames) {
    std::vector<RuleMark> marks;
    bool cycling = false;
    bool overdue = false;  // a repaint the rule asked for has not come yet
    Tick lastToggle = 0, lastRunOut = 0;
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
        if (f.down(rules::kToggleKey) && f.focus == Focus::Game &&
            check::pressToggles(f.tick, lastToggle)) {
            lastToggle = f.tick;
            cycling = !cycling;
            overdue = false;
        }
    }
    return marks;
}

}  // namespace

bool ignoredFrame(const FrameRecord& frame) {
    return frame.toldGameInFront && !*frame.toldGameInFront;
}

float everyFrameSpeed() {
    static const float speed = check::everyFrameSpeed();
    return speed;
}

const std::string& everyFrameText() {
    static const std::string text = fmt::format("{:.4f}", static_cast<double>(everyFrameSpeed()));
    return text;
}

const std::string& bandName(int band) {
    static const std::string names[kSpeedBands] = {"at rest",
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

Analysis::Analysis(const World& w, const std::vector<Marker>& m)
    : world(w),
      frames(w.frames()),
      markers(m),
      keyCode(polledKey(frames, markers)),
      key(keys::nameOf(keyCode)),
      keyPolled(anyPolled(frames, keyCode)) {
    keyHistory(*this);
    messages = stretches(
        frames, [](const FrameRecord& f) { return f.text.has_value(); },
        [](const FrameRecord& previous, const FrameRecord& f) { return previous.text == f.text; });
    switches(*this);
    repaints = sim::repaints(frames);
    gaps = repaintGaps(*this);
    marks = ruleMarks(frames);
}

const Repaint* Analysis::repaintAt(std::size_t frame) const {
    const auto at = std::lower_bound(repaints.begin(), repaints.end(), frame,
                                     [](const Repaint& r, std::size_t f) { return r.frame < f; });
    return at != repaints.end() && at->frame == frame ? &*at : nullptr;
}

const RuleMark* Analysis::notAllowedAt(std::size_t frame) const {
    auto at = std::lower_bound(marks.begin(), marks.end(), frame,
                               [](const RuleMark& m, std::size_t f) { return m.frame < f; });
    for (; at != marks.end() && at->frame == frame; ++at) {
        if (at->kind == RuleMark::Kind::NotAllowed) {
            return &*at;
        }
    }
    return nullptr;
}

std::string seconds(std::uint64_t ms) {
    return fmt::format("{:.3f} s", ms / 1000.0);
}

std::string ruleMarkText(const RuleMark& m, const std::string& key) {
    if (m.kind == RuleMark::Kind::Missed) {
        return fmt::format(
            "the rule's repaint did not come: {} ms since its interval last ran out, more than "
            "its {} ms",
            m.sinceMs, m.interval);
    }
    const std::string none = "the rule allows no repaint here: ";
    if (m.secondaryAlone) {
        return none + "it paints the secondary only after the primary";
    }
    if (!m.cycling) {
        return none + fmt::format("by its count of {} presses cycling is off", key);
    }
    if (!m.inVehicle) {
        return none + "the player is not in the car";
    }
    return none + fmt::format("{} ms since its interval last ran out, not more than its {} ms",
                              m.sinceMs, m.interval);
}

}  // namespace sim
