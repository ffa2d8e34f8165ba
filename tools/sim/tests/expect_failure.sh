#!/usr/bin/env bash
# Runs a command that must fail: non-zero exit, and exactly one line on stderr, the expected one.
# Usage: expect_failure.sh EXPECTED_LINE COMMAND [ARGS...]
#   EXPECTED_LINE ending in '*': any line that begins with the rest (for what varies by build)
set -u
expected=$1
shift
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$@" >/dev/null 2>"$err"
status=$?
if [ "$status" -eq 0 ]; then
    echo "expected a failure, but the command succeeded: $*" >&2
    exit 1
fi
got=$(cat "$err")
if [[ $expected == *'*' ]]; then
    matches=$([[ $got != *$'\n'* && $got == "${expected%'*'}"* ]] && echo yes)
else
    matches=$([ "$got" = "$expected" ] && echo yes)
fi
if [ -z "$matches" ]; then
    {
        echo "exit $status, but stderr was not the one expected line"
        echo "expected: $expected"
        echo "got:"
        cat "$err"
    } >&2
    exit 1
fi
echo "failed as expected (exit $status): $expected"
