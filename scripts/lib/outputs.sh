# Where a command may write: its own outputs, and folders it made or marked. Sourced by scripts/common.sh, not run.
# shellcheck shell=bash

# Whether FILE may be written over as a PNG picture, which scripts/screen-shots writes itself: no
# file, an empty one, or a PNG. The simulator's outputs are the simulator's to guard: it and its
# Windows host refuse a file of another kind themselves, so the scripts hand them the paths as
# given.
vcc_output_is_png() {
    [ -s "$1" ] || return 0
    [ "$(head -c 8 -- "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ]
}

# Where a command writes FILE (for OPTION, "" for a positional argument) must be none of the
# INPUT files it reads, and its folder must be there or lie under build/, where commands make what
# they need: else a usage error. Paths are compared as they resolve, links followed.
# Usage: vcc_check_output OPTION FILE [INPUT...]
vcc_check_output() {
    local option=$1 file=$2 input folder
    shift 2
    for input in "$@"; do
        if [ -n "$input" ] && [ "$(realpath -m -- "$file")" = "$(realpath -m -- "$input")" ]; then
            vcc_usage_error "${option:+$option }$file is also a file this command reads: give another"
        fi
    done
    folder=$(dirname -- "$file")
    if [ ! -d "$folder" ] && [[ $(realpath -m -- "$folder")/ != "$(realpath -m -- "$VCC_BUILD")"/* ]]; then
        vcc_usage_error "${option:+$option }$file: there is no folder $folder (only folders under build/ are made)"
    fi
}

# Makes a folder and its parents, or fails saying why.
vcc_make_dir() {
    local why
    why=$(mkdir -p -- "$1" 2>&1) || vcc_die "cannot make the folder $1: ${why##*: }"
}

# Refuses (a usage error) a place to write that lies inside the clone but outside build/: the
# clone's own files, tracked or a user's edits, are never an output. WHAT names the place in the
# message (an option, or the variable that gave it).
# Usage: vcc_refuse_in_clone WHAT PATH
vcc_refuse_in_clone() {
    local what=$1 path=$2 resolved root build
    resolved=$(realpath -m -- "$path")/ root=$(realpath -m -- "$VCC_ROOT")/ build=$(realpath -m -- "$VCC_BUILD")/
    if [[ $resolved == "$root"* && $resolved != "$build"* ]]; then
        vcc_usage_error "$what: $path lies in the clone outside build/, where no command writes; give a place under build/ or outside the clone"
    fi
}

# Whether DIR is a folder this command may empty and fill: outside the clone or under build/,
# and new, empty, or holding MARK (a file name) whose first line is LINE, which only
# vcc_take_folder writes. Else a usage error naming WHAT (the option or variable that gave DIR).
# Usage: vcc_check_own_folder WHAT DIR MARK LINE
vcc_check_own_folder() {
    local what=$1 dir=$2 mark=$3 line=$4 first=''
    vcc_refuse_in_clone "$what" "$dir"
    if [ -e "$dir" ] || [ -L "$dir" ]; then
        [ -d "$dir" ] || vcc_usage_error "$what: $dir is not a folder; give a new or empty folder"
        [ -n "$(ls -A -- "$dir" 2>/dev/null)" ] || return 0
        [ ! -f "$dir/$mark" ] || first=$(head -n 1 -- "$dir/$mark" 2>/dev/null)
        [ "$first" = "$line" ] \
            || vcc_usage_error "$what: $dir holds files that $VCC_COMMAND did not write (no $mark of its own in it); give a new or empty folder"
    fi
}

# Empties DIR, checked with vcc_check_own_folder (or made), and marks it as this command's own.
# Usage: vcc_take_folder DIR MARK LINE
vcc_take_folder() {
    local dir=$1 mark=$2 line=$3
    vcc_make_dir "$dir"
    # Through DIR/, so that a link to a folder is emptied, not followed out of or left.
    find "$dir/" -mindepth 1 -delete || vcc_die "cannot empty $dir"
    echo "$line" >"$dir/$mark" || vcc_die "cannot write $dir/$mark"
}
