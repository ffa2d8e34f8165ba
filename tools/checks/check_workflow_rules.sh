#!/usr/bin/env bash
# scripts/check-workflows against its fixtures: each file in tools/checks/lint/workflows/ and
# tools/checks/lint/dependabot/ says on its second line what the check must find in it ("expect:
# LINE: TEXT"), or "expect: nothing"; and the project's own workflows pass.
# Usage: check_workflow_rules.sh SOURCE_DIR
set -u
src=$1
check=$src/scripts/check-workflows
failed=0
bad() { echo "FAIL: $*" >&2; failed=1; }
cases=0

for fixture in "$src"/tools/checks/lint/workflows/*.yml "$src"/tools/checks/lint/dependabot/*.yml; do
    expect=$(sed -n '2s/^# expect: //p' "$fixture")
    [ -n "$expect" ] || { bad "$fixture has no '# expect:' line"; continue; }
    case $fixture in
        */dependabot/*) args=(--dependabot "$fixture" "$src/.github/workflows/ci.yml") ;;
        *) args=(--writer release.yml:release "$fixture") ;;
    esac
    err=$("$check" "${args[@]}" 2>&1 >/dev/null)
    status=$?
    cases=$((cases + 1))
    if [ "$expect" = nothing ]; then
        [ "$status" = 0 ] || bad "$fixture: refused ($status): $err"
    elif [ "$status" != 1 ]; then
        bad "$fixture: exit $status, expected 1 for [$expect]; it said [$err]"
    elif [ "$(wc -l <<<"$err")" != 1 ] || [[ $err != "$fixture:$expect"* ]]; then
        bad "$fixture: expected one finding [$fixture:$expect...], got [$err]"
    fi
done

# The project's own files, as scripts/lint checks them.
"$check" --writer release.yml:release --dependabot "$src/.github/dependabot.yml" \
    "$src"/.github/workflows/*.yml >/dev/null || bad "the project's workflows do not pass"
# The release job is allowed to write only when it is named so.
err=$("$check" "$src/.github/workflows/release.yml" 2>&1 >/dev/null)
[[ $err == *"job release asks for contents: write, id-token: write, attestations: write"* ]] \
    || bad "release.yml passed with no job allowed to write: [$err]"
# Usage errors: one line on stderr, exit 2.
for args in "" "--writer nojob x.yml" "--bogus x.yml"; do
    # shellcheck disable=SC2086 # the words of each case
    err=$("$check" $args 2>&1 >/dev/null)
    status=$?
    if [ "$status" != 2 ] || [ "$(wc -l <<<"$err")" != 1 ]; then
        bad "check-workflows $args: exit $status, expected 2 with one line; it said [$err]"
    fi
done
# The exit code and the text both: a pipe into grep would judge the text alone.
help=$("$check" --help)
status=$?
if [ "$status" != 0 ] || ! grep -q '^usage: scripts/check-workflows' <<<"$help"; then
    bad "--help: exit $status, expected 0 with the usage on stdout"
fi

[ "$failed" = 0 ] && echo "workflow rules: $cases fixtures each found as expected, the project's workflows pass"
exit "$failed"
