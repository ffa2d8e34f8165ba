#!/usr/bin/env bash
# Checks the built module's version resource, what Windows shows under Properties > Details:
# product name, description and version, all from project().
# Usage: check_module_version.sh WINDRES MODULE NAME DESCRIPTION VERSION
set -u
windres=$1 module=$2 name=$3 description=$4 version=$5
fail=0
problem() { echo "version check: $*" >&2; fail=1; }

[ -f "$module" ] || { echo "version check: no module at $module" >&2; exit 1; }
rc=$("$windres" -i "$module" -O rc) || { echo "version check: $windres cannot read $module" >&2; exit 1; }
grep -q '^[0-9]* VERSIONINFO$' <<<"$rc" || { echo "version check: the module has no version resource" >&2; exit 1; }

value() { sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"$/\1/p" <<<"$rc"; }
expect_value() {
    [ "$(value "$1")" = "$2" ] || problem "$1 is [$(value "$1")], expected [$2]"
}
expect_value ProductName "$name"
expect_value InternalName "$name"
expect_value OriginalFilename "$(basename "$module")"
expect_value FileDescription "$description"
expect_value FileVersion "$version"
expect_value ProductVersion "$version"

# The numeric versions are what Explorer sorts and compares by: major, minor, patch, 0.
IFS=. read -r major minor patch <<<"$version"
for field in FILEVERSION PRODUCTVERSION; do
    grep -qx " *$field $major, $minor, ${patch:-0}, 0" <<<"$rc" \
        || problem "$field is [$(sed -n "s/^ *$field //p" <<<"$rc")], expected [$major, $minor, ${patch:-0}, 0]"
done
grep -qx ' *FILETYPE 0x2' <<<"$rc" || problem "FILETYPE is not a DLL (0x2)"

[ "$fail" = 0 ] && echo "version check: $name $version, \"$description\""
exit "$fail"
