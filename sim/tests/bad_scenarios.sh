#!/usr/bin/env bash
# Bad scenarios: each is refused with one line naming the file and the line, and exit code 2.
# Usage: bad_scenarios.sh VCC_SIM
set -u
sim=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# Each case: the scenario's text, then the message expected after "FILE:".
check() {
    local text=$1 expected=$2 file=$dir/case.scn
    printf '%b' "$text" >"$file"
    local err status
    err=$("$sim" --quiet "$file" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 2 ] || [ "$err" != "vcc_sim: $file:$expected" ]; then
        echo "for '$text': exit $status, got '$err', expected 'vcc_sim: $file:$expected'"
        failed=1
    fi
}

check 'run 100\njump 5\n' "2: unknown command 'jump' (fps, tick, press, release, focus, enter, leave, speed, ramp, run, frames, expect)"
check '# comment\n\npress F11\n' "3: unknown key 'F11' (the game here has only F12)"
check 'press\n' "1: missing key"
check 'speed fast\n' "1: speed must be a number (or nan, inf, -inf), not 'fast'"
check 'speed 10 20\n' "1: unexpected '20' at the end of the line"
check 'run -5\n' "1: duration in ms must be a whole number from 0 to 86400000, not '-5'"
check 'tick 4294967296\n' "1: tick must be a whole number from 0 to 4294967295, not '4294967296'"
check 'tick 0x1g\n' "1: tick must be a whole number from 0 to 4294967295, not '0x1g'"
check 'ramp 40 in 100\n' "1: expected 'over', not 'in'"
check 'ramp 40 over 0\n' "1: a ramp needs a duration of at least 1 ms"
check 'fps 0\n' "1: frames per second must be at least 1"
check 'enter car\n' "1: expected 'vehicle', not 'car'"
check 'focus banana\n' "1: unknown window 'banana' (game, other, none)"
check 'focus\n' "1: missing window"
check 'expect text vehicle\n' "1: missing text in double quotes"
check 'expect text "open\n' "1: text has no closing double quote"
check 'expect primary 1 2 256\n' "1: blue must be a whole number from 0 to 255, not '256'"
check 'expect colors 3\n' "1: cannot expect 'colors' (text, no text, primary, secondary, repaints, messages)"
# A check that fails is a failed run (exit 1), also named by file and line.
printf 'frames 2\nexpect text "hello"\n' >"$dir/check.scn"
err=$("$sim" --quiet "$dir/check.scn" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 1 ] || [ "$err" != "vcc_sim: $dir/check.scn:2: expected \"hello\", the last frame drew no text" ]; then
    echo "a failed check: exit $status, got '$err'"
    failed=1
fi
err=$("$sim" "$dir/absent.scn" 2>&1 >/dev/null)
[ "$err" = "vcc_sim: $dir/absent.scn: cannot open the scenario" ] || { echo "missing file: got '$err'"; failed=1; }

[ "$failed" = 0 ] && echo "bad scenarios: every case refused with its file and line"
exit "$failed"
