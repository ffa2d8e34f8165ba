#!/usr/bin/env bash
# Refuses a module older than the sources it is built from, so that no test judges a stale one:
# the native tree tests the Windows tree's module by path and cannot rebuild it itself.
# Usage: check_module_fresh.sh MODULE SOURCE_DIR
#   The Windows tree touches MODULE.built at the end of every build, also one that leaves the
#   module as it was; a module from elsewhere is judged by its own time.
set -u
module=$1 src=$2
tree=$(dirname "$module")
[ -f "$module" ] || { echo "no module at $module: build the Windows tree first (cmake --build $tree)" >&2; exit 1; }
since=$module
[ "$module.built" -nt "$module" ] && since=$module.built
newer=$(find "$src/src" -type f -newer "$since" -print -quit)
if [ -n "$newer" ]; then
    echo "$module is older than ${newer#"$src"/}: build the Windows tree first (cmake --build $tree)" >&2
    exit 1
fi
echo "$module is newer than every file of src/"
