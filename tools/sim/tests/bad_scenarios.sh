#!/usr/bin/env bash
# Bad scenarios: each is refused with one line naming the file (and the line where there is one),
# and exit code 2.
# Usage: bad_scenarios.sh VCC_SIM BAD_DIR
# Each BAD_DIR/*.scn opens with "# refused: " and the message expected after "FILE:".
set -u
sim=$1
bad=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# Runs the simulator on FILE and checks that it is refused with exit 2 and MESSAGE.
checked=0
refused() {
    local file=$1 message=$2 err status
    checked=$((checked + 1))
    err=$("$sim" --quiet "$file" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 2 ] || [ "$err" != "vcc_sim: $message" ]; then
        echo "for $file: exit $status, got '$err', expected 'vcc_sim: $message'" >&2
        failed=1
    fi
}

cases=0
for file in "$bad"/*.scn; do
    header=$(head -n 1 "$file")
    expected=${header#"# refused: "}
    if [ "$expected" = "$header" ]; then
        echo "$file does not open with '# refused: ' and its message" >&2
        failed=1
        continue
    fi
    refused "$file" "$file:$expected"
    cases=$((cases + 1))
done
[ "$cases" -gt 0 ] || { echo "no bad scenarios in $bad" >&2; failed=1; }

# Too large to keep as a file: named at the line where it passes 1 MiB.
head -c 1048575 /dev/zero | tr '\0' '\n' >"$dir/large.scn"
printf 'run 1\n' >>"$dir/large.scn"
refused "$dir/large.scn" "$dir/large.scn:1048576: the scenario is larger than 1 MiB (at most 1048576 bytes)"
refused "$dir" "$dir: is a folder, not a scenario file"
refused "$dir/absent.scn" "$dir/absent.scn: cannot open the scenario"
# It opens, but reading it fails.
refused /proc/self/mem "/proc/self/mem: cannot read the scenario"

# Nothing to play, which no file can say in a header of its own.
: >"$dir/empty.scn"
refused "$dir/empty.scn" "$dir/empty.scn has no frames to play"
printf '# a comment\n\n  # and another\r\n' >"$dir/comments.scn"
refused "$dir/comments.scn" "$dir/comments.scn has no frames to play"
# A byte-order mark, as Notepad writes one, is no part of line 1.
printf '\xef\xbb\xbfjump 5\nrun 1\n' >"$dir/bom.scn"
refused "$dir/bom.scn" "$dir/bom.scn:1: unknown command 'jump' (fps, step, tick, press, release, focus, enter, leave, handle, custom, garbage, speed, ramp, run, frames, expect)"

# A check that fails is a failed run (exit 1), also named by file and line.
printf 'frames 2\nexpect text "hello"\n' >"$dir/check.scn"
err=$("$sim" --quiet "$dir/check.scn" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 1 ] || [ "$err" != "vcc_sim: $dir/check.scn:2: expected \"hello\", the last frame drew no text" ]; then
    echo "a failed check: exit $status, got '$err'" >&2
    failed=1
fi

# A failed check still writes the timeline and the picture of the frames played up to it, and
# says where: here 2 frames, not the 5 the scenario would have played.
printf 'frames 2\nexpect text "hello"\nframes 3\n' >"$dir/check_outputs.scn"
rm -f "$dir/check.timeline" "$dir/check.svg"
err=$("$sim" --quiet --timeline "$dir/check.timeline" --svg "$dir/check.svg" "$dir/check_outputs.scn" 2>&1 >/dev/null)
status=$?
want="vcc_sim: $dir/check_outputs.scn:2: expected \"hello\", the last frame drew no text; the 2 frames played up to it are written to $dir/check.timeline, $dir/check.svg"
if [ "$status" -ne 1 ] || [ "$err" != "$want" ]; then
    printf 'a failed check with outputs: exit %s, expected 1 and [%s], got [%s]\n' "$status" "$want" "$err" >&2
    failed=1
elif ! grep -q '^check_outputs.scn at ' "$dir/check.timeline" || ! grep -q '<svg' "$dir/check.svg"; then
    echo "a failed check did not write its timeline and picture: $(head -c 200 "$dir/check.timeline" 2>&1)" >&2
    failed=1
fi

[ "$failed" = 0 ] && echo "bad scenarios: every case refused with its message ($cases files and $((checked - cases)) more)"
exit "$failed"
