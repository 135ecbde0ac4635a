#!/usr/bin/env bash
# Reads the PE headers of the programs: ASLR (dynamic base, high-entropy VA) and DEP (NX) must be
# on, and every imported DLL must be a system DLL, so the static runtime needs nothing beside them.
#   hardened_binaries.sh OBJDUMP PROGRAM.exe...
set -u
objdump=$1
shift
status=0
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll comctl32.dll shell32.dll ole32.dll "
for program in "$@"; do
  headers=$("$objdump" -p "$program") || { echo "FAIL $program: cannot read"; status=1; continue; }
  flags=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    if ! grep -qw "$flag" <<<"$flags"; then
      echo "FAIL $(basename "$program"): $flag is not set"
      status=1
    fi
  done
  if ! grep -q '^\s*[0-9a-f]* .reloc' <<<"$("$objdump" -h "$program")"; then
    echo "FAIL $(basename "$program"): no relocations, so the loader cannot move it"
    status=1
  fi
  while read -r dll; do
    lower=$(tr 'A-Z' 'a-z' <<<"$dll")
    if [[ "$system_dlls" != *" $lower "* ]]; then
      echo "FAIL $(basename "$program"): imports $dll, which is not a system DLL"
      status=1
    fi
  done < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
  [ $status -eq 0 ] && echo "ok $(basename "$program"): ASLR, high-entropy VA, NX, system DLLs only"
done
exit $status
