#!/usr/bin/env bash
# Checks the built module the way the game's loader sees it: its DLL imports, the five hook
# functions by their decorated names, no exports, and the security flags.
# Usage: check_module_pe.sh OBJDUMP MODULE IMPORTS CRT
#   IMPORTS: the list of what the module may import (proof/module/module_imports.txt), which every check
#   of its import table reads
#   CRT: the C runtime the build uses, msvcrt (Debian's cross build) or ucrt (MSYS2's UCRT64)
set -u
# One order for sort and comm wherever this runs.
export LC_ALL=C
case ${1-} in
    -h | --help) sed -n '2,/^[^#]/{/^#/!d; s/^# \{0,1\}//; p}' "$0"; exit 0 ;;
esac
usage() { echo "check_module_pe.sh: $* (usage: check_module_pe.sh OBJDUMP MODULE IMPORTS msvcrt|ucrt)" >&2; exit 2; }
[ $# -eq 4 ] || usage "takes 4 arguments, got $#"
objdump=$1 module=$2 imports=$3 crt=$4
case $crt in msvcrt | ucrt) ;; *) usage "CRT is msvcrt or ucrt, not '$crt'" ;; esac
[ -f "$imports" ] || usage "$imports: no such list"
fail=0
problem() { echo "module check: $*" >&2; fail=1; }
listed() { sed -n "s/^$1 //p" "$imports" | sort; }
joined() { tr '\n' ' ' <<<"$1" | sed 's/ *$//'; }

[ -f "$module" ] || { echo "module check: no module at $module" >&2; exit 1; }
dump=$("$objdump" -p "$module") || { echo "module check: $objdump cannot read $module" >&2; exit 1; }
# A native Windows objdump (MSYS2's) ends its lines with CR LF.
dump=${dump//$'\r'/}

grep -q 'file format pei-x86-64' <<<"$dump" || problem "not a 64-bit (PE32+, x86-64) image"
grep -qx 'Magic[[:space:]]*020b[[:space:]]*(PE32+)' <<<"$dump" || problem "optional header is not PE32+"
sed -n '/^Characteristics/,/^$/p' <<<"$dump" | grep -qx '[[:space:]]*DLL' || problem "the image is not marked as a DLL"

# Which DLLs it needs, case as the linker writes them: each one every build needs, and of its C
# runtime's only those of the CRT it was built on (msvcrt.dll, or some of the Universal CRT's).
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump" | sort)
every=$(listed dll)
crt_dlls=$(listed "crt-$crt")
[ -n "$crt_dlls" ] || { echo "module check: $imports lists no crt-$crt DLL" >&2; exit 1; }
missing=$(comm -13 <(echo "$dlls") <(echo "$every"))
[ -z "$missing" ] || problem "does not import from [$(joined "$missing")], which every build imports from"
runtime=$(comm -23 <(echo "$dlls") <(echo "$every"))
foreign=$(comm -23 <(echo "$runtime") <(echo "$crt_dlls"))
[ -z "$foreign" ] || problem "imports from [$(joined "$foreign")]: neither a DLL every build imports from [$(joined "$every")] nor $crt's C runtime (crt-$crt in $(basename "$imports"))"
if [ "$crt" = msvcrt ]; then
    absent=$(comm -13 <(echo "$runtime") <(echo "$crt_dlls"))
    [ -z "$absent" ] || problem "does not import its C runtime from [$(joined "$absent")]: is it a build on msvcrt?"
elif [ -z "$(comm -12 <(echo "$runtime") <(echo "$crt_dlls"))" ]; then
    problem "imports no C runtime from the Universal CRT's DLLs: is it a build on the UCRT?"
fi

# What it takes from the hook library: exactly the five decorated names.
hook=$(awk '/DLL Name: ScriptHookV.dll/{on=1; next} /DLL Name:/{on=0} on && NF==3 && $1 ~ /^[0-9a-f]+$/ {print $3}' <<<"$dump" | sort)
expected_hook=$(listed hook)
[ "$hook" = "$expected_hook" ] || problem "imports from ScriptHookV.dll [${hook//$'\n'/ }], expected [${expected_hook//$'\n'/ }]"

user32=$(awk '/DLL Name: USER32.dll/{on=1; next} /DLL Name:/{on=0} on && NF==3 && $1 ~ /^[0-9a-f]+$/ {print $3}' <<<"$dump" | sort)
expected_user32=$(listed user32)
[ "$user32" = "$expected_user32" ] || problem "imports from USER32.dll [${user32//$'\n'/ }], expected [${expected_user32//$'\n'/ }]"
for function in $(listed kernel32); do
    awk -v f="$function" '/DLL Name: KERNEL32.dll/{on=1; next} /DLL Name:/{on=0} on && $3==f {found=1} END{exit !found}' <<<"$dump" \
        || problem "does not import $function from KERNEL32.dll"
done

# No exports. With no export directory (the data directory's export entry zero, as a linker
# leaves it that writes none) there are none. GNU ld writes an export directory even for a DLL
# that exports nothing: objdump must read it, and it must count no functions and no names. An
# export table objdump cannot read, or a directory it shows nothing of, cannot be judged: it fails.
table=$(grep '^There is an export table' <<<"$dump")
directory=$(awk '$1 == "Entry" && $2 == "0" && $5 == "Export" {print $3, $4}' <<<"$dump")
if [ -n "$table" ]; then
    if [[ $table =~ ^There\ is\ an\ export\ table\ in\ [^\ ]+\ at\ 0x[0-9a-f]+$ ]]; then
        counts=$(sed -n '/^Number in:/,/^Table Addresses/p' <<<"$dump" | awk '/Table/ && $NF ~ /^[0-9a-f]+$/ {print $NF}')
        if [ "$(wc -w <<<"$counts")" != 2 ]; then
            problem "objdump shows the export table without its two counts (no \"Number in:\" block): the exports cannot be checked"
        fi
        for count in $counts; do
            [ "$((16#$count))" = 0 ] || problem "exports $((16#$count)) entries, expected none"
        done
    else
        problem "objdump cannot read the export table (\"$table\"): the exports cannot be checked"
    fi
elif [ -z "$directory" ]; then
    problem "objdump shows no export entry in the data directory: the exports cannot be checked"
elif ! [[ $directory =~ ^0+\ 0+$ ]]; then
    problem "the data directory has an export directory (at ${directory/ /, size }) that objdump shows nothing of: the exports cannot be checked"
fi

for flag in DYNAMIC_BASE NX_COMPAT HIGH_ENTROPY_VA; do
    sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$dump" | grep -qw "$flag" || problem "DllCharacteristics lacks $flag"
done

if [ "$fail" = 0 ]; then
    echo "module check: $module loads as expected (imports, on $crt; no exports; flags)"
fi
exit "$fail"
