#!/usr/bin/env bash
# What the player sees, as ./run draws it: well-formed SVG, 16:9, under 200 KB, nothing but
# discrete SMIL steps on one looping clock, the car's colors stepping exactly at the run's
# repaints, the message exactly in the frames that drew it, and the F12 key drawn as ignored
# exactly in the frames in which the module was told that another window, or none, was in front,
# under the matching picture of that window (all read from the same run's call log); the same
# picture from the native build; and docs/screen.svg up to date. It plays the default drive and
# a drive with changes of the window in front.
# Usage: screen_check.sh DOCS_SCREEN OUT_DIR FOCUS_SCENARIO PREVIEW_COMMAND...
#   FOCUS_SCENARIO: a drive at 60 fps, with no tick jumps, in which the window in front changes
#   PREVIEW_COMMAND: scripts/preview with the programs it is to play (--sim, --host, --module)
set -u
docs=$1 out=$2 focus_scenario=$3
shift 3
preview=("$@")
mkdir -p "$out"
failed=0
name='' screen='' log='' dur='' size=0 animations=0 told_other=0 told_none=0
bad() { echo "screen ($name): $*" >&2; failed=1; }
# The first line where two lists of steps differ, on stderr: it follows a bad().
difference() {
    paste -d '|' <(echo "$1") <(echo "$2") \
        | awk -F'|' '$1 != $2 { print "  the run: [" $1 "], the picture: [" $2 "]"; exit }' >&2
}
xpath() { xmllint --xpath "$1" "$screen" 2>/dev/null; }
count() { xpath "count(//*[local-name()='animate' or local-name()='animateTransform']$1)"; }

# An animation's steps, one "MS VALUE" a line, with each key time turned back into milliseconds.
steps() {
    local values keytimes
    values=$(xpath "string($1/*[local-name()='animate']/@values)")
    keytimes=$(xpath "string($1/*[local-name()='animate']/@keyTimes)")
    awk -v values="$values" -v keytimes="$keytimes" -v dur="$dur" 'BEGIN {
        n = split(values, v, ";"); m = split(keytimes, k, ";")
        if (n != m) { print "values and keyTimes differ in number"; exit }
        for (i = 1; i <= n; i++) printf "%d %s\n", int(k[i] * dur + 0.5), v[i]
    }'
}
# The same for a group shown while something holds: hidden throughout if the picture has no such
# group, its one visibility if it never changes.
visibility_steps() {
    if [ "$(xpath "count($1)")" = 0 ]; then
        echo "0 hidden"
    elif [ "$(xpath "count($1/*[local-name()='animate'])")" = 0 ]; then
        echo "0 $(xpath "string($1/@visibility)")"
    else
        steps "$1"
    fi
}
# From the log: the stock color, then each repaint at its frame's time.
repaints() {
    awk -v native="$1" '
        /^frame / { if (first == "") first = $4; ms = $4 - first }
        index($0, "  " native "(") == 1 {
            split($0, a, /[(), ]+/)
            printf "%d #%02x%02x%02x\n", ms, a[4], a[5], a[6]
        }' "$log"
}
# From the log, one "MS TOLD" a frame: what the module was told of the window in front, if it
# asked: "none", "other" (a window of another process than its own) or "game"; "-" if it did not.
told() {
    awk '
        function close_frame() {
            if (ms == "") return
            if (!asked) print ms, "-"
            else if (window == "NULL") print ms, "none"
            else print ms, (pid != "" && pid == current ? "game" : "other")
        }
        /^frame / { close_frame(); if (first == "") first = $4; ms = $4 - first; asked = 0; window = pid = current = "" }
        /^  GetForegroundWindow\(\) = / { asked = 1; window = $NF }
        /^  GetWindowThreadProcessId\(/ { if (match($0, /, pid [0-9]+$/)) pid = substr($0, RSTART + 6) }
        /^  GetCurrentProcessId\(\) = / { current = $NF }
        END { close_frame() }' "$log"
}
# The first frame that asked where a group's visibility is not what the module was told: `kind`
# must show exactly in the frames told `kind`.
mismatch() {
    awk -v kind="$3" '
        NR == FNR { ms[++n] = $1; value[n] = $2; next }
        {
            while (i < n && ms[i + 1] <= $1) i++
            shown = i ? value[i] : "hidden"
            if ($2 == "-") next
            want = $2 == kind ? "visible" : "hidden"
            if (shown != want) { print "  the frame at " $1 " ms was told \"" $2 "\", but the picture has it " shown; exit }
        }' <(echo "$1") <(echo "$2")
}

# Plays one drive under Wine and checks its picture against its call log. Usage: NAME
# MIN_REPAINTS [PREVIEW_OPTION...]
check_drive() {
    name=$1
    local min_repaints=$2
    shift 2
    screen=$out/$name.wine.screen.svg log=$out/$name.wine.log
    size=0 animations=0 told_other=0 told_none=0
    rm -f "$screen" "$log"
    "${preview[@]}" "$@" --log "$log" --svg "$out/$name.wine.svg" --screen "$screen" >/dev/null \
        || { bad "the drive under Wine failed"; return; }
    xmllint --noout "$screen" || { bad "$screen is not well-formed XML"; return; }

    size=$(stat -c %s "$screen")
    [ "$size" -lt 204800 ] || bad "$size bytes, more than 200 KB"
    local root
    root=$(grep -o -m1 '<svg [^>]*>' "$screen")
    for attribute in 'width="960"' 'height="540"' 'viewBox="0 0 960 540"'; do
        grep -qF "$attribute" <<<"$root" || bad "the root element lacks $attribute: $root"
    done
    # Plays wherever images play: no script, no style sheet, nothing outside the file.
    grep -qiE '<script|<style|@keyframes|<foreignObject|href="[^#]|url\([^#]' "$screen" \
        && bad "holds a script, a style sheet or a reference outside the file"

    # Every animation steps discretely and loops on the one clock of the run's length.
    animations=$(count "")
    [ "$animations" -gt 0 ] || bad "no animation"
    for condition in "[@calcMode='discrete']" "[@repeatCount='indefinite']"; do
        [ "$(count "$condition")" = "$animations" ] || bad "not every animation has $condition"
    done
    local durations frames
    durations=$(grep -o 'dur="[^"]*"' "$screen" | sort -u)
    [ "$(wc -l <<<"$durations")" = 1 ] || bad "the animations loop on different clocks: ${durations//$'\n'/ }"
    dur=$(sed -n 's/^dur="\([0-9]*\)ms"$/\1/p' <<<"$durations")
    # The log's frames at 60 fps, and the tick it started at: time in the run is the tick since.
    frames=$(grep -c '^frame ' "$log")
    [ "$dur" = "$((frames * 1000 / 60))" ] || bad "the loop lasts ${dur:-?} ms, but the run's $frames frames last $((frames * 1000 / 60)) ms"

    local part native expected got
    for part in primary secondary; do
        native=SET_VEHICLE_CUSTOM_$(tr '[:lower:]' '[:upper:]' <<<"$part")_COLOUR
        expected=$(printf '0 #464a50\n'; repaints "$native")
        got=$(steps "//*[@id='$part']")
        if [ "$got" != "$expected" ]; then
            bad "the $part color's steps are not the run's repaints; the first difference:"
            difference "$expected" "$got"
        fi
    done
    [ "$(repaints SET_VEHICLE_CUSTOM_PRIMARY_COLOUR | wc -l)" -gt "$min_repaints" ] \
        || bad "fewer than $min_repaints repaints in the log: too few to show anything"

    # The message: shown exactly in the frames that drew it.
    local messages message
    mapfile -t messages < <(sed -n 's/^  ADD_TEXT_COMPONENT_SUBSTRING_PLAYER_NAME("\(.*\)")$/\1/p' "$log" | sort -u)
    [ ${#messages[@]} = 2 ] || bad "the log draws ${#messages[@]} different messages, expected on and off"
    for message in "${messages[@]}"; do
        expected=$(awk -v text="  ADD_TEXT_COMPONENT_SUBSTRING_PLAYER_NAME(\"$message\")" '
            function close_frame() { if (ms != "" && drawn != state) { print ms, (drawn ? "visible" : "hidden"); state = drawn } }
            BEGIN { state = -1 }
            /^frame / { close_frame(); if (first == "") first = $4; ms = $4 - first; drawn = 0 }
            $0 == text { drawn = 1 }
            END { close_frame() }' "$log")
        got=$(steps "//*[local-name()='g'][*[local-name()='text']='$message']")
        if [ "$got" != "$expected" ]; then
            bad "\"$message\" does not show in exactly the frames that drew it; the first difference:"
            difference "$expected" "$got"
        fi
    done

    # The window in front: the key drawn as ignored exactly in the frames told that another
    # window, or none, was in front; in each frame that asked, the picture of that window shown
    # exactly when the module was told of it.
    local answers kind
    answers=$(told)
    expected=$(awk '{ s = $2 == "none" || $2 == "other" ? "visible" : "hidden" } s != state { print $1, s; state = s }' <<<"$answers")
    got=$(visibility_steps "//*[@id='key-ignored']")
    if [ "$got" != "$expected" ]; then
        bad "the key is not drawn as ignored in exactly the frames told the game is not in front; the first difference:"
        difference "$expected" "$got"
    fi
    for kind in other none; do
        got=$(mismatch "$(visibility_steps "//*[@id='focus-$kind']")" "$answers" "$kind")
        [ -z "$got" ] || { bad "the picture of the window in front ($kind) is not what the module was told:"; echo "$got" >&2; }
    done
    told_other=$(grep -c ' other$' <<<"$answers") told_none=$(grep -c ' none$' <<<"$answers")

    "${preview[@]}" "$@" --native --svg "$out/$name.native.svg" --screen "$out/$name.native.screen.svg" >/dev/null \
        || bad "the drive through the native build failed"
    cmp -s "$out/$name.native.screen.svg" "$screen" || bad "the native build draws another picture than the module under Wine"
}

check_drive default 100
cmp -s "$docs" "$screen" \
    || bad "$docs is not what the default drive draws now: copy build/screen.svg there after ./run"
[ "$told_other$told_none" = 00 ] || bad "the default drive has the game out of front in $told_other + $told_none frames"
summary="$animations animations, $size bytes"

check_drive focus 5 --scenario "$focus_scenario"
if [ "$told_other" = 0 ] || [ "$told_none" = 0 ]; then
    bad "the module was told another window was in front in $told_other frames and none in $told_none: the drive must have both"
fi

[ "$failed" = 0 ] && echo "screen: the default drive ($summary) and $(basename "$focus_scenario") ($told_other + $told_none frames told another window or none is in front): colors, messages and the window in front as the runs drew them"
exit "$failed"
