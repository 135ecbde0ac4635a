#!/usr/bin/env bash
# Reads the PE headers of the programs: ASLR (dynamic base, high-entropy VA) and DEP (NX) must be
# on, and every imported DLL must be a system DLL, so the static runtime needs nothing beside them.
#   hardened_binaries.sh OBJDUMP PROGRAM.exe...
# Each program gets its own verdict, "ok" or one "FAIL" line per fault; non-zero when any failed.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 OBJDUMP PROGRAM.exe..." >&2
  exit 2
fi
objdump=$1
shift
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll comctl32.dll shell32.dll ole32.dll "

# Prints one line per fault of PROGRAM; returns non-zero when it printed any.
check_program() {
  local program=$1 name headers sections flags flag dll lower faults=0
  name=$(basename "$program")
  if ! headers=$("$objdump" -p "$program" 2>&1) || ! sections=$("$objdump" -h "$program" 2>&1); then
    echo "FAIL $name: cannot read its headers"
    return 1
  fi
  flags=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    if ! grep -qw "$flag" <<<"$flags"; then
      echo "FAIL $name: $flag is not set"
      faults=$((faults + 1))
    fi
  done
  if ! grep -q '^\s*[0-9a-f]* .reloc' <<<"$sections"; then
    echo "FAIL $name: no relocations, so the loader cannot move it"
    faults=$((faults + 1))
  fi
  while read -r dll; do
    lower=$(tr 'A-Z' 'a-z' <<<"$dll")
    if [[ "$system_dlls" != *" $lower "* ]]; then
      echo "FAIL $name: imports $dll, which is not a system DLL"
      faults=$((faults + 1))
    fi
  done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
  [ "$faults" -eq 0 ]
}

failed=0
for program in "$@"; do
  if check_program "$program"; then
    echo "ok $(basename "$program"): ASLR, high-entropy VA, NX, system DLLs only"
  else
    failed=$((failed + 1))
  fi
done
[ "$failed" -eq 0 ]
