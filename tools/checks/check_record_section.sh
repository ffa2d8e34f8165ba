#!/usr/bin/env bash
# The section writer the long runs record their figures with (vcc_record_section): it replaces a
# section, adds a missing one after a blank line, leaves every other byte of the file as it was,
# and refuses markers it cannot trust, against the fixtures in record_section/.
# Usage: check_record_section.sh SOURCE_DIR FIXTURES BUILD_TREE WORK_DIR
#   BUILD_TREE: a configured tree, whose compiler the stamp must name
set -u
src=$1 fixtures=$2 tree=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=SCRIPTDIR/../../scripts/common.sh
source "$src/scripts/common.sh"
# As scripts/example would set them when run as "scripts/example 5 --record".
# shellcheck disable=SC2034 # read by vcc_record_section, in scripts/lib/record.sh
VCC_COMMAND=scripts/example
# shellcheck disable=SC2034 # read by vcc_record_section
VCC_COMMAND_LINE="scripts/example 5 --record"
failed=0
bad() {
    echo "$*"
    failed=1
}

# The stamp's two lines in section NAME, checked for their form and masked, so that the rest
# compares exactly.
masked() {
    # shellcheck disable=SC2016 # Markdown's backquotes, not a command
    sed -E "/^<!-- $2: /,/^<!-- end $2 -->\$/{"'
        s/^Run: `scripts\/example 5 --record`, [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} UTC\.$/Run: STAMP/
        s/^Machine: .+, [0-9]+ of [0-9]+ processors usable by the run, Debian [^,]+(, built with .+)?\.$/Machine: STAMP/
    }' "$1"
}
# FILE, the stamp of its section NAME masked, must be EXPECTED byte for byte.
same() {
    local file=$1 name=$2 expected=$3 what=$4
    masked "$file" "$name" >"$file.masked"
    cmp -s "$file.masked" "$expected" || bad "$what: not as expected:"$'\n'"$(diff "$expected" "$file.masked" | head -20)"
}
# Runs the writer in a subshell, since it exits on a refusal; its stderr in $work/err.
record() {
    (vcc_record_section "$@") 2>"$work/err"
}

# Replacing: the section's lines change, nothing before or after it; the file keeps its mode, and
# no temporary file is left beside it.
page=$work/replace/page.md
mkdir -p "$work/replace"
cp "$fixtures/before.md" "$page"
chmod 640 "$page"
printf -- '- figure: 2\n- another: 3\n' | record "$page" one "### One" "$tree" || bad "replacing: $(cat "$work/err")"
same "$page" one "$fixtures/replaced.md" "replacing section one"
[ "$(stat -c %a "$page")" = 640 ] || bad "replacing: the mode became $(stat -c %a "$page"), not 640"
leftovers=$(find "$work/replace" -name '.page.md.*')
[ -z "$leftovers" ] || bad "replacing left $leftovers"
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$tree"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
grep -qxF -- "$(grep '^Machine: ' "$page" | sed 's/, built with .*//'), built with $("$compiler" --version | head -1)." "$page" \
    || bad "the stamp does not name the tree's compiler: $(grep '^Machine: ' "$page")"
# Again with other figures: the same place, still once.
printf -- '- figure: 2\n- another: 3\n' | record "$page" one "### One" || bad "replacing again: $(cat "$work/err")"
same "$page" one "$fixtures/replaced.md" "replacing section one a second time"

# Adding: the file as it was, then a blank line and the section; with or without a newline at
# the file's end.
page=$work/page.md
cp "$fixtures/before.md" "$page"
printf -- '- figure: 4\n' | record "$page" two "### Two" || bad "adding: $(cat "$work/err")"
same "$page" two "$fixtures/added.md" "adding section two"
head -c -1 "$fixtures/before.md" >"$page"
printf -- '- figure: 4\n' | record "$page" two "### Two" || bad "adding after no newline: $(cat "$work/err")"
same "$page" two "$fixtures/added.md" "adding section two to a file with no newline at its end"
# Replacing in a file whose last line has no newline keeps it so.
head -c -1 "$fixtures/before.md" >"$page"
printf -- '- figure: 2\n- another: 3\n' | record "$page" one "### One" || bad "replacing before no newline: $(cat "$work/err")"
head -c -1 "$fixtures/replaced.md" >"$work/replaced-no-newline.md"
same "$page" one "$work/replaced-no-newline.md" "replacing section one in a file with no newline at its end"

# A file that is not there yet: the section alone.
page=$work/new/page.md
mkdir -p "$work/new"
printf -- '- figure: 4\n' | record "$page" two "### Two" || bad "a new file: $(cat "$work/err")"
sed -n '/^<!-- two:/,$p' "$fixtures/added.md" >"$work/section-two.md"
same "$page" two "$work/section-two.md" "section two in a new file"

# Refused, the file untouched, with one line on stderr: markers broken or doubled, a bad name, a
# body holding a marker line.
refused() {
    local what=$1 content=$2 name=$3 body=$4
    page=$work/refused.md
    printf '%s' "$content" >"$page"
    cp "$page" "$page.before"
    if printf '%s\n' "$body" | record "$page" "$name" "### Heading"; then
        bad "$what: written, not refused"
    fi
    [ "$(wc -l <"$work/err")" = 1 ] || bad "$what: not one line on stderr:"$'\n'"$(cat "$work/err")"
    cmp -s "$page" "$page.before" || bad "$what: the file changed"
}
start='<!-- one: written by scripts/example --record; edit nothing between these lines -->'
refused "a start without its end" $'text\n'"$start"$'\nold\n' one "- figure"
refused "an end without its start" $'text\n<!-- end one -->\n' one "- figure"
refused "the end before the start" $'<!-- end one -->\n'"$start"$'\n' one "- figure"
refused "the section twice" "$start"$'\n<!-- end one -->\n'"$start"$'\n<!-- end one -->\n' one "- figure"
refused "a name with a space" $'text\n' "one two" "- figure"
refused "a marker in the figures" $'text\n' one $'- figure\n<!-- end one -->'

# Writers that finish at once all land: none reads the file while another is writing it.
page=$work/page.md
cp "$fixtures/before.md" "$page"
for i in 1 2 3 4 5 6 7 8; do
    printf -- '- figure: %s\n' "$i" | record "$page" "at-once-$i" "### At once $i" &
done
wait
for i in 1 2 3 4 5 6 7 8; do
    [ "$(grep -c -x -F "<!-- end at-once-$i -->" "$page")" = 1 ] || bad "writers at once: section at-once-$i lost"
done
cmp -s -n "$(stat -c %s "$fixtures/before.md")" "$page" "$fixtures/before.md" \
    || bad "writers at once: the file before the sections changed"

[ "$failed" = 0 ] && echo "record_section: sections replaced and added, the rest byte for byte, bad markers refused"
exit "$failed"
