#!/usr/bin/env bash
# Refuses a Windows tree older than the sources it is built from, so that no test judges a stale
# module or host: the native tree runs the Windows tree's programs by path and cannot rebuild them.
# Usage: check_module_fresh.sh MODULE SOURCE_DIR
#   The Windows tree touches MODULE.built once every target of it is built, also when a build left
#   every file as it was; it is then judged against every folder it builds from. A module from
#   elsewhere, with no stamp, is judged by its own time against src/ alone.
set -u
module=$1 src=$2
tree=$(dirname "$module")
[ -f "$module" ] || { echo "no module at $module: build the Windows tree first (cmake --build $tree)" >&2; exit 1; }
if [ "$module.built" -nt "$module" ]; then
    since=$module.built what="the Windows tree $tree"
    # What the Windows tree compiles and links: the module's sources, the shared hosts, the
    # simulator's and the soak's Windows programs, and the CMake files; not the native tests.
    newer=$(find "$src/CMakeLists.txt" "$src/src" "$src/testing" "$src/sim" "$src/soak" "$src/cmake" \
        -path "$src/sim/tests" -prune -o -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.def' -o -name '*.in' -o -name '*.cmake' \
        -o -name CMakeLists.txt -o -path "$src/sim/broken/*.sh" \) -newer "$since" -print -quit)
else
    since=$module what=$module
    newer=$(find "$src/src" -type f -newer "$since" -print -quit)
fi
if [ -n "$newer" ]; then
    echo "$what is older than ${newer#"$src"/}: build the Windows tree first (cmake --build $tree)" >&2
    exit 1
fi
echo "$what is newer than every file it is built from"
