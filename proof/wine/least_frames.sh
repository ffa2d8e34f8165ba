#!/usr/bin/env bash
# Runs a soak at the fewest frames it accepts, as it says itself (--least-frames), which must
# pass, and at one fewer, which must be refused as a usage error: exit 2, one line on stderr,
# nothing on stdout.
# Usage: least_frames.sh COMMAND [ARGS...]  (the count of frames goes last)
set -u
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Under Wine a program's lines end in CR LF.
least=$("$@" --least-frames | tr -d '\r')
if ! [[ $least =~ ^[1-9][0-9]*$ ]]; then
    echo "FAIL: $* --least-frames printed [$least], not a count of frames" >&2
    exit 1
fi

"$@" "$least" >"$out/least.out" 2>"$out/least.err"
status=$?
# Judged by the closing line too: a process under Wine that dies without a word may exit 0.
if [ "$status" -ne 0 ] || ! grep -q '^  result: ' "$out/least.out" \
    || grep -q '^  result: FAILED' "$out/least.out"; then
    echo "FAIL: $least frames, the fewest accepted, did not pass (exit $status):" >&2
    cat "$out/least.out" "$out/least.err" >&2
    exit 1
fi

below=$((least - 1))
"$@" "$below" >"$out/below.out" 2>"$out/below.err"
status=$?
lines=$(wc -l <"$out/below.err")
if [ "$status" -ne 2 ] || [ "$lines" -ne 1 ] || [ -s "$out/below.out" ]; then
    echo "FAIL: $below frames was not refused as a usage error (exit $status, $lines lines on" \
        "stderr, $(wc -c <"$out/below.out") bytes on stdout):" >&2
    cat "$out/below.out" "$out/below.err" >&2
    exit 1
fi
echo "$least frames pass; $below are refused: $(tr -d '\r' <"$out/below.err")"
