#!/usr/bin/env bash
# Passes a soak only if it exits 0 and its closing line is the expected result: a process under
# Wine can print its result and then fail in unload, or die without a word and exit 0.
# Usage: closing_line.sh RESULT COMMAND [ARGS...]  (RESULT: the text after "  result: ")
set -u
expected="  result: $1"
shift
out=$(mktemp)
trap 'rm -f "$out"' EXIT

"$@" >"$out"
status=$?
cat "$out"
last=$(tail -n 1 "$out" | tr -d '\r')
if [ "$status" -ne 0 ] || [ "$last" != "$expected" ]; then
    echo "FAIL: exit $status with the closing line [$last]; expected exit 0 with [$expected]" >&2
    exit 1
fi
