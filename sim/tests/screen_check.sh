#!/usr/bin/env bash
# What the player sees, as ./run draws it for the default drive: well-formed SVG, 16:9, under
# 200 KB, nothing but discrete SMIL steps on one looping clock, the car's colors stepping exactly
# at the run's repaints and the message exactly in the frames that drew it (both read from the
# same run's call log); the same picture from the native build; and docs/screen.svg up to date.
# Usage: screen_check.sh DOCS_SCREEN OUT_DIR PREVIEW_COMMAND...
#   PREVIEW_COMMAND: scripts/preview with the programs it is to play (--sim, --host, --module)
set -u
docs=$1 out=$2
shift 2
preview=("$@")
mkdir -p "$out"
screen=$out/wine.screen.svg log=$out/wine.log
failed=0
bad() { echo "screen: $*"; failed=1; }
# The first line where two lists of steps differ.
difference() {
    paste -d '|' <(echo "$1") <(echo "$2") \
        | awk -F'|' '$1 != $2 { print "  the run: [" $1 "], the picture: [" $2 "]"; exit }'
}

"${preview[@]}" --log "$log" --svg "$out/wine.svg" --screen "$screen" >/dev/null \
    || { echo "screen: the default drive under Wine failed"; exit 1; }
xmllint --noout "$screen" || { echo "screen: $screen is not well-formed XML"; exit 1; }

size=$(stat -c %s "$screen")
[ "$size" -lt 204800 ] || bad "$size bytes, more than 200 KB"
root=$(grep -o -m1 '<svg [^>]*>' "$screen")
for attribute in 'width="960"' 'height="540"' 'viewBox="0 0 960 540"'; do
    grep -qF "$attribute" <<<"$root" || bad "the root element lacks $attribute: $root"
done
# Plays wherever images play: no script, no style sheet, nothing outside the file.
grep -qiE '<script|<style|@keyframes|<foreignObject|href="[^#]|url\([^#]' "$screen" \
    && bad "holds a script, a style sheet or a reference outside the file"

# Every animation steps discretely and loops on the one clock of the run's length.
xpath() { xmllint --xpath "$1" "$screen" 2>/dev/null; }
count() { xpath "count(//*[local-name()='animate' or local-name()='animateTransform']$1)"; }
animations=$(count "")
[ "$animations" -gt 0 ] || bad "no animation"
for condition in "[@calcMode='discrete']" "[@repeatCount='indefinite']"; do
    [ "$(count "$condition")" = "$animations" ] || bad "not every animation has $condition"
done
durations=$(grep -o 'dur="[^"]*"' "$screen" | sort -u)
[ "$(wc -l <<<"$durations")" = 1 ] || bad "the animations loop on different clocks: ${durations//$'\n'/ }"
dur=$(sed -n 's/^dur="\([0-9]*\)ms"$/\1/p' <<<"$durations")
# The log's frames at 60 fps, and the tick it started at: time in the run is the tick since.
frames=$(grep -c '^frame ' "$log")
[ "$dur" = "$((frames * 1000 / 60))" ] || bad "the loop lasts ${dur:-?} ms, but the run's $frames frames last $((frames * 1000 / 60)) ms"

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
# From the log: the stock color, then each repaint at its frame's time.
repaints() {
    awk -v native="$1" '
        /^frame / { if (first == "") first = $4; ms = $4 - first }
        index($0, "  " native "(") == 1 {
            split($0, a, /[(), ]+/)
            printf "%d #%02x%02x%02x\n", ms, a[4], a[5], a[6]
        }' "$log"
}
for part in primary secondary; do
    native=SET_VEHICLE_CUSTOM_$(tr '[:lower:]' '[:upper:]' <<<"$part")_COLOUR
    expected=$(printf '0 #464a50\n'; repaints "$native")
    got=$(steps "//*[@id='$part']")
    if [ "$got" != "$expected" ]; then
        bad "the $part color's steps are not the run's repaints; the first difference:"
        difference "$expected" "$got"
    fi
done
[ "$(repaints SET_VEHICLE_CUSTOM_PRIMARY_COLOUR | wc -l)" -gt 100 ] || bad "too few repaints in the log to show anything"

# The message: shown exactly in the frames that drew it.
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

"${preview[@]}" --native --svg "$out/native.svg" --screen "$out/native.screen.svg" >/dev/null \
    || bad "the default drive through the native build failed"
cmp -s "$out/native.screen.svg" "$screen" || bad "the native build draws another picture than the module under Wine"
cmp -s "$docs" "$screen" \
    || bad "$docs is not what the default drive draws now: copy build/screen.svg there after ./run"

[ "$failed" = 0 ] && echo "screen: $animations animations, $size bytes, colors and messages as the run drew them"
exit "$failed"
