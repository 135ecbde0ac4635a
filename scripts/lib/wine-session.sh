# Sourced by scripts/test and scripts/run: a virtual display and a Wine prefix of their own,
# stopped again by stop_wine_session.
xvfb_pid=""
wine_prefix=""
wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver

start_display() {
  local n
  for n in $(seq 91 199); do
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; return 0; fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
  done
  return 1
}

start_wine() {
  wine_prefix="$(mktemp -d)/prefix"
  mkdir -p "$wine_prefix"
  export WINEPREFIX="$wine_prefix" WINEDEBUG=-all
  # One server for the whole session, started first: later starts are fast and never race.
  "$wine_server" -p
  "$wine_loader" wineboot --init >/dev/null 2>&1
}

stop_wine_session() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX="$wine_prefix" "$wine_server" -k 2>/dev/null
    rm -rf "$(dirname "$wine_prefix")"
    wine_prefix=""
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; xvfb_pid=""; fi
}
