#!/usr/bin/env bash
# What the player sees, as ./run draws it: each picture well-formed XML (xmllint) and checked
# against the same run's call log by vcc_screen_check (SVG, 16:9, under 200 KB, discrete SMIL
# steps on one looping clock, the car's colors stepping exactly at the run's repaints, the
# message exactly in the frames that drew it, the key drawn as ignored exactly in the frames in
# which the module was told that another window, or none, was in front, under the matching
# picture of that window); the same picture from the native build; and docs/screen.svg up to
# date. It plays the default drive, in which the game is always in front, and a drive with changes
# of the window in front.
# Usage: screen_check.sh SCREEN_CHECK DOCS_SCREEN OUT_DIR FOCUS_SCENARIO PREVIEW_COMMAND...
#   SCREEN_CHECK: the vcc_screen_check program
#   FOCUS_SCENARIO: a drive at 60 fps, with no tick jumps, in which the window in front changes
#   PREVIEW_COMMAND: scripts/preview with the programs it is to play (--sim, --host, --module)
set -u
check=$1 docs=$2 out=$3 focus_scenario=$4
shift 4
preview=("$@")
mkdir -p "$out"
failed=0 name='' screen='' checked=''
bad() { echo "screen ($name): $*" >&2; failed=1; }

# Plays one drive under Wine and natively and checks its picture. Usage: NAME MIN_REPAINTS AWAY
# [PREVIEW_OPTION...], AWAY as vcc_screen_check takes it.
check_drive() {
    name=$1
    local min_repaints=$2 away=$3
    shift 3
    screen=$out/$name.wine.screen.svg
    local log=$out/$name.wine.log native=$out/$name.native.screen.svg
    rm -f "$screen" "$log" "$native"
    "${preview[@]}" "$@" --log "$log" --svg "$out/$name.wine.svg" --screen "$screen" >/dev/null \
        || { bad "the drive under Wine failed"; return; }
    # Well-formed as a browser needs it, by libxml2's strict reader.
    xmllint --noout "$screen" 2>&1 | head -3 >&2
    [ "${PIPESTATUS[0]}" = 0 ] || bad "$screen is not well-formed XML"
    checked+="${checked:+; }$name: $("$check" "$log" "$screen" "$min_repaints" "$away")" \
        || failed=1
    "${preview[@]}" "$@" --native --svg "$out/$name.native.svg" --screen "$native" >/dev/null \
        || bad "the drive through the native build failed"
    cmp -s "$native" "$screen" || bad "the native build draws another picture than the module under Wine"
}

# The default drive runs 1.5 s past the rules' every-frame speed, whatever they make it
# (tools/sim/scenarios/default.scn: run 1500 at 60 fps): 90 frames that each repaint, and more at rest.
check_drive default 90 never
cmp -s "$docs" "$screen" \
    || bad "$docs is not what the default drive draws now: copy build/screen.svg there after ./run"
check_drive focus 5 both --scenario "$focus_scenario"

[ "$failed" = 0 ] && echo "screen: colors, messages and the window in front as the runs drew them ($checked)"
exit "$failed"
