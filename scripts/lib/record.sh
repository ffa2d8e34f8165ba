# The figures a long run records in a Markdown file, in a section of its own. Sourced by scripts/common.sh, not run.
# shellcheck shell=bash

# Writes section NAME of the Markdown file FILE: HEADING, a stamp (the command line as run, the
# date in UTC, and the machine: CPU, the processors the run could use, Debian's version, and the
# compiler of each build TREE given), then the body read from stdin, between the lines
#   <!-- NAME: written by COMMAND --record; edit nothing between these lines -->
#   <!-- end NAME -->
# It replaces what lies between them, or adds the section at the end of FILE (made if missing);
# every other byte of FILE stays as it was. The new file is written beside FILE and moved into
# place, under a lock on FILE's folder, so that two runs that finish at once both land.
# Usage: vcc_record_section FILE NAME HEADING [TREE...] <BODY
vcc_record_section() {
    local file=$1 name=$2 heading=$3 body cpu debian compilers=() tree compiler
    shift 3
    [[ $name =~ ^[a-z0-9-]+$ ]] || vcc_die "a section's name is lower-case letters, digits and -, not '$name'"
    body=$(cat)
    # A marker in the body would cut the section short the next time.
    ! grep -q '^<!-- ' <<<"$body" || vcc_die "the figures for $file hold a line like a section marker"
    cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
    debian=$(cat /etc/debian_version 2>/dev/null || echo "no Debian")
    for tree in "$@"; do
        compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$tree"/CMakeFiles/*/CMakeCXXCompiler.cmake 2>/dev/null | head -1)
        [ -n "$compiler" ] || vcc_die "$tree is no configured build tree: no compiler to name"
        compilers+=("$("$compiler" --version | head -1)")
    done
    local section
    section=$(
        echo "<!-- $name: written by $VCC_COMMAND --record; edit nothing between these lines -->"
        echo "$heading"
        echo
        echo "Run: \`$VCC_COMMAND_LINE\`, $(date -u '+%Y-%m-%d %H:%M') UTC."
        printf 'Machine: %s, %s of %s processors usable by the run, Debian %s' \
            "${cpu:-an unnamed CPU}" "$(nproc)" "$(nproc --all)" "$debian"
        [ ${#compilers[@]} -eq 0 ] || printf ', built with %s' "$(printf '%s; ' "${compilers[@]}" | sed 's/; $//')"
        echo "."
        echo
        echo "$body"
        echo "<!-- end $name -->"
    )

    local dir
    dir=$(dirname -- "$file")
    (
        flock 9 || vcc_die "cannot lock $dir"
        local start end starts ends tmp
        starts=$(grep -n -E "^<!-- $name: .*-->\$" -- "$file" 2>/dev/null | cut -d: -f1 || true)
        ends=$(grep -n -x -F -- "<!-- end $name -->" "$file" 2>/dev/null | cut -d: -f1 || true)
        [ "$(wc -w <<<"$starts")" -le 1 ] && [ "$(wc -w <<<"$ends")" -le 1 ] \
            || vcc_die "$file has section $name more than once; leave one"
        start=$starts end=$ends
        if [ -n "$start$end" ] && { [ -z "$start" ] || [ -z "$end" ] || [ "$end" -le "$start" ]; }; then
            vcc_die "$file has section $name's markers broken (a start without its end, or out of order)"
        fi
        tmp=$(mktemp "$dir/.$(basename -- "$file").XXXXXX") || vcc_die "cannot write in $dir"
        trap 'rm -f "$tmp"' EXIT
        {
            if [ -n "$start" ]; then
                head -n "$((start - 1))" -- "$file" && echo "$section" && tail -n "+$((end + 1))" -- "$file"
            else
                # A section added comes after a blank line, as a block of its own.
                if [ -s "$file" ]; then
                    cat -- "$file" || vcc_die "cannot read $file"
                    [ -z "$(tail -c 1 -- "$file")" ] || echo
                    [ -z "$(tail -n 1 -- "$file")" ] || echo
                fi
                echo "$section"
            fi
        } >"$tmp" || vcc_die "cannot write $tmp"
        if [ -e "$file" ]; then
            chmod --reference="$file" -- "$tmp"
        else
            chmod "$(printf '%o' $((0666 & ~0$(umask))))" -- "$tmp"
        fi || vcc_die "cannot set the permissions of $tmp"
        mv -f -- "$tmp" "$file" || vcc_die "cannot move $tmp to $file"
    ) 9<"$dir" || exit
}
