#!/usr/bin/env bash
# Checks a plug-in DLL with objdump -p:
#  - it exports exactly the seven Lister functions, each under its plain name and its ordinal;
#  - it imports Windows' own DLLs only (no libstdc++, libgcc or winpthread DLL beside it).
#   tests/win/check-dll.sh <objdump> <Tarnwick.wlx64 | Tarnwick.wlx>
set -euo pipefail
objdump=$1
dll=$2

dump=$("$objdump" -p "$dll")
failed=0
fail() { echo "FAILED: $(basename "$dll"): $*"; failed=1; }

# Exports, as "ordinal name" lines. objdump lists the name table with indexes into the
# address table ("[   4] ListCloseWindow"); newer versions add the ordinal ("+base[   5]").
base=$(awk '/^Ordinal Base/ {print $3; exit}' <<<"$dump")
[[ -n $base ]] || { fail "no export table"; base=0; }
exports=$(awk -v base="$base" '
  /^\[Ordinal\/Name Pointer\] Table/ {inside = 1; next}
  inside && /^[[:space:]]*$/ {inside = 0}
  inside {
    line = $0
    if (match(line, /\+base\[ *[0-9]+\]/)) {
      s = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", s); ord = s + 0
    } else {
      match(line, /\[ *[0-9]+\]/); s = substr(line, RSTART, RLENGTH); gsub(/[^0-9]/, "", s)
      ord = s + base
    }
    print ord, $NF
  }' <<<"$dump" | sort -n)
expected="1 ListLoadNext
2 ListLoadNextW
3 ListSetDefaultParams
4 ListGetDetectString
5 ListCloseWindow
6 ListLoadW
7 ListLoad"
if [[ $exports != "$expected" ]]; then
  fail "exports differ"
  diff <(echo "$expected") <(echo "$exports") | sed 's/^/    /' || true
fi
# No function exported by ordinal only: the address table holds the seven and no more.
entries=$(awk '/^Export Address Table -- Ordinal Base/ {inside = 1; next}
  inside && /^[[:space:]]*$/ {inside = 0}
  inside && /\[ *[0-9]+\]/ {n++} END {print n + 0}' <<<"$dump")
[[ $entries == 7 ]] || fail "export address table holds $entries entries, not 7"

# Imports: Windows' own DLLs only.
allowed='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|oleaut32|uxtheme|imm32|msimg32|usp10|version|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
imports=$(awk '/DLL Name:/ {print $3}' <<<"$dump" | sort -fu)
[[ -n $imports ]] || fail "no imports found"
for dll_name in $imports; do
  lower=${dll_name,,}
  if [[ $lower =~ ^(libstdc\+\+|libgcc|libwinpthread) ]]; then
    fail "imports the runtime DLL $dll_name (the runtimes must be linked statically)"
  elif ! [[ $lower =~ $allowed ]]; then
    fail "imports $dll_name, which is no Windows system DLL"
  fi
done

if ((failed)); then exit 1; fi
echo "ok: $(basename "$dll"): exports $(tr '\n' ' ' <<<"$exports" | sed 's/ $//'); imports $(tr '\n' ' ' <<<"$imports" | sed 's/ $//')"
