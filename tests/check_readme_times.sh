#!/usr/bin/env bash
# README's set-up times are the last figures scripts/fresh-machine --record wrote into docs/ci.md,
# so that a new record cannot leave README quoting an old one.
# Usage: check_readme_times.sh README CI_DOC
set -u
readme=$1 ci=$2
section=$(sed -n '/^<!-- fresh-machine: /,/^<!-- end fresh-machine -->$/p' "$ci")
[ -n "$section" ] || { echo "FAIL: $ci has no section written by scripts/fresh-machine --record" >&2; exit 1; }
# The time in the row of step $1 of the record's table: "| `STEP` | TIME |".
step() {
    local line
    while IFS= read -r line; do
        [[ $line == "| \`$1\` | "*" |" ]] || continue
        line=${line#"| \`$1\` | "}
        echo "${line% |}"
    done <<<"$section"
}
run=$(step ./run) test=$(step ./test)
with_git=$(sed -n 's/^Packages in the root (dpkg): .*, \([0-9]*\) with git, .*/\1/p' <<<"$section")
after=$(sed -n 's/^Packages in the root (dpkg): .*, \([0-9]*\) after .*/\1/p' <<<"$section")
if [ -z "$run" ] || [ -z "$test" ] || [ -z "$with_git" ] || [ -z "$after" ]; then
    echo "FAIL: $ci's fresh-machine section lacks the ./run or ./test time or the package counts" >&2
    exit 1
fi
# README's paragraph, its lines joined, as a reader sees it.
text=$(sed -n '/^How long they take/,/^$/p' "$readme" | tr '\n' ' ')
failed=0
for want in "\`./run\` $run," "installing $((after - with_git)) packages" "\`./test\` $test more"; do
    [[ $text == *"$want"* ]] || { echo "FAIL: $readme's set-up times lack [$want], from $ci's record" >&2; failed=1; }
done
[ "$failed" = 0 ] && echo "README's set-up times: ./run $run, ./test $test, $((after - with_git)) packages, as recorded"
exit "$failed"
