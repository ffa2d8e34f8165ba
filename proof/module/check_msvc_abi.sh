#!/usr/bin/env bash
# Checks, without MSVC, what an MSVC build relies on. "names": the host declarations compiled for
# the MSVC ABI refer to exactly the five decorated names. "implib": the .def turns into a COFF
# import library of ScriptHookV.dll that defines those names, and a DLL linked against it imports
# exactly them from ScriptHookV.dll.
# Usage: check_msvc_abi.sh names|implib SOURCE_DIR IMPORTS WORK_DIR CLANGXX LLVM_NM LLVM_DLLTOOL
#        LLVM_AR LLD_LINK LLVM_READOBJ
#   IMPORTS: the list of what the module may import (proof/module/module_imports.txt)
set -u
mode=$1 src=$2 import_list=$3 work=$4 clangxx=$5 nm=$6 dlltool=$7 ar=$8 lld_link=$9 readobj=${10}
fail=0
problem() { echo "msvc check: $*" >&2; fail=1; }
die() { echo "msvc check: $*" >&2; exit 1; }

# The five names, from the list every check of the module's imports shares.
expected=$(sed -n 's/^hook //p' "$import_list" | sort)
# MSVC reaches a dllimport function through its import pointer, __imp_ and the name.
expected_imp=$(sed -n 's/^hook /__imp_/p' "$import_list" | sort)

mkdir -p "$work"
obj=$work/hook_calls.obj
# No standard or Windows header is involved, so no SDK is needed: nothing may be searched for.
"$clangxx" --target=x86_64-pc-windows-msvc -std=c++17 -nostdinc -Werror -Wall \
    -I "$src/src" -c "$src/proof/module/msvc/hook_calls.cpp" -o "$obj" \
    || die "the host declarations do not compile for the MSVC ABI"

case $mode in
names)
    undefined=$("$nm" --undefined-only --format=just-symbols "$obj" | sort)
    [ "$undefined" = "$expected_imp" ] \
        || problem "the object refers to [${undefined//$'\n'/ }], expected [${expected_imp//$'\n'/ }]"
    ;;
implib)
    lib=$work/ScriptHookV.lib
    # The same conversion MSVC's lib /def makes; llvm-lib of this LLVM has no /def.
    "$dlltool" -m i386:x86-64 -d "$src/src/host/ScriptHookV.def" -l "$lib" \
        || die "the .def does not convert to an import library"

    members=$("$ar" t "$lib" | sort -u)
    [ "$members" = "ScriptHookV.dll" ] || problem "library members name [${members//$'\n'/ }], expected [ScriptHookV.dll]"

    # Each function's member defines its thunk and its import pointer as code (T).
    defined=$("$nm" --defined-only "$lib" | awk '$2 == "T" {print $3}' | sort)
    [ "$defined" = "$(sort <<<"$expected"$'\n'"$expected_imp")" ] \
        || problem "the library defines [${defined//$'\n'/ }], expected the five names and their __imp_ pointers"

    dll=$work/hook_calls.dll
    "$lld_link" /nologo /dll /noentry /nodefaultlib /machine:x64 /out:"$dll" "$obj" "$lib" \
        || die "the object does not link against the import library"
    imports=$("$readobj" --coff-imports "$dll")
    dlls=$(sed -n 's/^  Name: //p' <<<"$imports")
    [ "$dlls" = "ScriptHookV.dll" ] || problem "the linked DLL imports from [${dlls//$'\n'/ }], expected [ScriptHookV.dll]"
    names=$(sed -n 's/^  Symbol: \(.*\) ([0-9]*)$/\1/p' <<<"$imports" | sort)
    [ "$names" = "$expected" ] || problem "the linked DLL imports [${names//$'\n'/ }], expected [${expected//$'\n'/ }]"
    ;;
*)
    die "unknown mode $mode"
    ;;
esac

[ "$fail" = 0 ] && echo "msvc check ($mode): as an MSVC build needs it"
exit "$fail"
