#!/usr/bin/env bash
# Builds the module a second time, from a copy of the sources at another path, in a Windows tree
# of the copy's own (with the MinGW-w64 toolchain file, as the native tree makes its Windows tree)
# but with the other generator than the module's tree used, and checks that the bytes are the same
# and that neither build's paths are inside.
# Usage: check_module_reproducible.sh CMAKE SOURCE_DIR MODULE WORK_DIR
set -u
cmake=$1 src=$2 module=$3 work=$4
die() { echo "reproducibility check: $*" >&2; exit 1; }

[ -f "$module" ] || die "no module at $module"
# A fresh copy each time: this is about a build from scratch, not an incremental one.
rm -rf "$work"
copy=$work/a-different-source-folder/VehicleColorCycle
mkdir -p "$copy" || die "cannot create $copy"
tar -C "$src" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf - || die "cannot copy $src"

# Link in a later second than the reference did, so that a timestamp in the image would show.
while [ "$(date +%s)" -le "$(stat -c %Y "$module")" ]; do sleep 0.2; done
# Make and Ninja write the link command from different folders, so the output path the linker sees
# differs: the one that did not build the module builds the copy.
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$(dirname "$module")/CMakeCache.txt" 2>/dev/null)
if [ "$generator" = "Unix Makefiles" ]; then other=Ninja; else other="Unix Makefiles"; fi
# Another time zone too, so that nothing of the local time gets in.
tree=$copy/build/windows
(cd "$copy" && TZ=Pacific/Kiritimati "$cmake" -S . -B "$tree" -G "$other" \
    -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-w64-x86_64.cmake") >"$work/configure.log" 2>&1 \
    || die "configuring the copy failed; see $work/configure.log"
(cd "$copy" && TZ=Pacific/Kiritimati "$cmake" --build "$tree" --target VehicleColorCycle) \
    >"$work/build.log" 2>&1 || die "building the copy failed; see $work/build.log"
again=$tree/VehicleColorCycle.asi

fail=0
if ! cmp -s "$module" "$again"; then
    echo "reproducibility check: $module (${generator:-unknown generator}) and $again ($other) differ" \
        "($(cmp "$module" "$again" | head -1))" >&2
    fail=1
fi
for path in "$src" "$copy" "$work"; do
    for built in "$module" "$again"; do
        grep -qaF "$path" "$built" && { echo "reproducibility check: $built contains the path $path" >&2; fail=1; }
    done
done
[ "$fail" = 0 ] && echo "reproducibility check: the module rebuilt elsewhere with $other is byte-identical ($(sha256sum <"$module" | cut -c1-16)...)"
exit "$fail"
