#!/usr/bin/env bash
# Builds the module on the Universal CRT, as MSYS2's UCRT64 builds it, with Debian's MinGW-w64:
# its GCC with -lucrt (the UCRT's import library, which imports from its API sets) in place of
# -lmsvcrt, and its headers told _UCRT; then checks it as on the UCRT. Debian's libgcc, libstdc++
# and startup code are built for msvcrt, UCRT64's for the UCRT, so which of the UCRT's DLLs the
# two import may differ: only that both take their C runtime from the UCRT alone.
# Usage: check_module_ucrt.sh CMAKE GENERATOR SOURCE_DIR MINGW_CXX OBJDUMP IMPORTS WORK_DIR
set -u
cmake=$1 generator=$2 src=$3 cxx=$4 objdump=$5 imports=$6 work=$7
die() { echo "UCRT build: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work" || die "cannot create $work"

# GCC's own specs, the C runtime swapped; refused if GCC no longer names -lmsvcrt, so that a build
# on msvcrt cannot pass for this one. They sit at the top of the build tree, where its links run,
# and are named from there: a flag holding the tree's path would split at a space in it.
tree=$work/tree
mkdir -p "$tree" || die "cannot create $tree"
specs=$tree/ucrt.specs
"$cxx" -dumpspecs >"$work/gcc.specs" || die "$cxx -dumpspecs failed"
[ "$(grep -o -- '-lmsvcrt\b' "$work/gcc.specs" | wc -l)" = 1 ] \
    || die "$cxx's specs do not name -lmsvcrt once; see $work/gcc.specs"
sed 's/-lmsvcrt\b/-lucrt/' "$work/gcc.specs" >"$specs"

"$cmake" -S "$src" -B "$tree" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_CXX_FLAGS=-D_UCRT -DCMAKE_SHARED_LINKER_FLAGS=-specs=ucrt.specs >"$work/configure.log" 2>&1 \
    || die "configuring failed; see $work/configure.log"
"$cmake" --build "$tree" --target VehicleColorCycle >"$work/build.log" 2>&1 \
    || die "building the module failed; see $work/build.log"

module=$tree/VehicleColorCycle.asi
"$src/proof/module/check_module_pe.sh" "$objdump" "$module" "$imports" ucrt || exit 1
echo "UCRT build: its C runtime from [$("$objdump" -p "$module" | sed -n 's/^[[:space:]]*DLL Name: \(api-ms-win-crt-.*\|ucrtbase\.dll\)$/\1/p' | tr '\n' ' ' | sed 's/ $//')]"
