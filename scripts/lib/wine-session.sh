# Sourced by the scripts that run Windows programs: a virtual display and a Wine prefix of their
# own, in one temporary folder made by this run, stopped and removed again by stop_wine_session.
# start_display and start_wine return non-zero, with a message, when their part did not start.
# Works in the caller's mode, strict (set -euo pipefail) or summing failures (scripts/test): every
# step that may fail is tested here, and each function returns its status.
. "$(dirname "${BASH_SOURCE[0]}")/wine-loader.sh"
. "$(dirname "${BASH_SOURCE[0]}")/wine-fonts.sh"
wine_loader=$WINE_LOADER
wine_server=$WINE_SERVER
xvfb_pid=""
wine_prefix=""
session_dir=""

# The session's temporary folder, made on first use. Only a folder made here is ever removed.
make_session_dir() {
  [ -n "$session_dir" ] && return 0
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/glimmerdeck-session.XXXXXX") && [ -d "$dir" ] ||
    { echo "wine session: cannot make a temporary folder" >&2; return 1; }
  session_dir=$dir
}

# Xvfb picks a free display itself and writes its number to the file once it accepts clients,
# so there is no race with other servers for a number and no guess at how long it takes.
start_display() {
  make_session_dir || return 1
  local number_file="$session_dir/display" number=""
  : >"$number_file" || return 1
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp \
    3>"$number_file" >"$session_dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local waited
  for waited in $(seq 600); do  # up to 60 s on a loaded machine
    number=$(head -n 1 "$number_file")
    if [[ $number =~ ^[0-9]+$ ]] && [ "$(wc -l <"$number_file")" -ge 1 ]; then
      export DISPLAY=":$number"
      return 0
    fi
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "wine session: Xvfb did not start (waited ${waited}00 ms); its log:" >&2
  tail -n 20 "$session_dir/xvfb.log" >&2
  stop_display
  return 1
}

stop_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

start_wine() {
  make_session_dir || return 1
  wine_prefix="$session_dir/prefix"
  mkdir "$wine_prefix" || { echo "wine session: cannot make $wine_prefix" >&2; return 1; }
  export WINEPREFIX="$wine_prefix" WINEDEBUG=-all
  # One server for the whole session, started first: later starts are fast and never race.
  "$wine_server" -p ||
    { echo "wine session: $wine_server -p failed" >&2; return 1; }
  if ! "$wine_loader" wineboot --init >"$session_dir/wineboot.log" 2>&1; then
    echo "wine session: wineboot --init failed; its output:" >&2
    tail -n 20 "$session_dir/wineboot.log" >&2
    return 1
  fi
  [ -d "$wine_prefix/drive_c/windows/system32" ] ||
    { echo "wine session: wineboot left no system folder in $wine_prefix" >&2; return 1; }
  configure_wine_fonts || return 1
  configure_wine_crashes || return 1
}

# A program that crashes ends at once, with Wine's "Unhandled page fault" line in the output,
# instead of waiting behind Wine's crash dialog until a test gives up on it.
configure_wine_crashes() {
  local reg
  reg=$(mktemp "${TMPDIR:-/tmp}/wine-crashes.XXXXXX.reg") && [ -f "$reg" ] ||
    { echo "configure_wine_crashes: cannot make a temporary file" >&2; return 1; }
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"ShowCrashDialog"=dword:00000000\n' \
    >"$reg"
  import_wine_registry configure_wine_crashes "$reg"
}

# Imports a .reg file into the prefix and removes it; the caller's name goes into a failure.
import_wine_registry() {
  local caller=$1 reg=$2 rc=0
  WINEDEBUG=-all "$wine_loader" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1 || rc=$?
  rm -f "$reg"
  if [ $rc -ne 0 ]; then
    echo "$caller: regedit failed ($rc)" >&2
    return 1
  fi
}

# Japanese texts under a non-Japanese locale, with the font links a player's prefix gets from
# scripts/wine-fonts.
configure_wine_fonts() {
  if [ -z "${WINEPREFIX:-}" ]; then
    echo "configure_wine_fonts: WINEPREFIX not set" >&2
    return 1
  fi
  wine_fonts_add_links >/dev/null
}

stop_wine_session() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX="$wine_prefix" "$wine_server" -k 2>/dev/null || true
    # Wait for the server to go, so nothing writes into the prefix while it is removed.
    WINEPREFIX="$wine_prefix" "$wine_server" -w 2>/dev/null || true
    wine_prefix=""
  fi
  stop_display
  if [ -n "$session_dir" ] && [ -d "$session_dir" ]; then
    rm -rf "$session_dir" || true
  fi
  session_dir=""
}
