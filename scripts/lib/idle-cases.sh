# Sourced by scripts/idle and scripts/requests, so that both build, show and run the same: the
# programs, the watched box and the cases. Reads root and jobs from the caller; start_box and
# start_case need the Wine session (scripts/lib/wine-session.sh) started. The caller runs in
# strict mode (set -euo pipefail).
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"

# The watched rectangle, where the boxes are shown and the settings point Glimmerdeck, and the
# trigger rectangle of the trigger case, over a still part of the screen, whose band the
# two-copy floor copies as Glimmerdeck does.
box_x=700 box_y=500 box_w=50 box_h=100
trigger_x=400 trigger_y=300 trigger_w=192 trigger_h=64

# Builds Glimmerdeck, the still box and the floors into FOLDER/optimised; bin names its programs.
build_idle_programs() {
  mkdir -p "$1"
  echo "== build: Glimmerdeck and the floors"
  configure_and_build "$1/optimised" "Glimmerdeck e2e_fixture idle_floor" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
  bin="$1/optimised/bin"
}

# The settings of Glimmerdeck's cases, each in a folder of its own below WORK: off (the box
# alone), on (AUTO=1) and trigger (on, with a trigger rectangle over a still part of the screen).
write_case_settings() {
  local work=$1
  mkdir -p "$work/off" "$work/on" "$work/trigger"
  printf '[REGION]\nX=%d\nY=%d\nW=%d\nH=%d\n' "$box_x" "$box_y" "$box_w" "$box_h" \
    >"$work/off/setting.ini"
  { cat "$work/off/setting.ini"; printf '[SETTING]\nAUTO=1\n'; } >"$work/on/setting.ini"
  { cat "$work/on/setting.ini"
    printf '[TRIGGER]\nX=%d\nY=%d\nW=%d\nH=%d\n' "$trigger_x" "$trigger_y" "$trigger_w" "$trigger_h"
  } >"$work/trigger/setting.ini"
}

# Shows the box in the background, still (two cells) or moving (cells that move on every
# frame); scene_pid is its process.
start_box() {
  if [ "$1" = still ]; then
    "$wine_loader" "$bin/e2e_fixture.exe" "$box_x" "$box_y" "$box_w" "$box_h" 00FF00 0000FF &
  else
    "$wine_loader" "$bin/idle_floor.exe" animate "$box_x" "$box_y" "$box_w" "$box_h" &
  fi
  scene_pid=$!
}

# Starts one case in the background, Glimmerdeck's in the folder write_case_settings made below
# WORK: none (nothing), timer, copy, copies (the copy floor and the trigger's band), off, on or
# trigger; case_pid is its process, empty for none.
start_case() {
  local work=$1 name=$2
  case_pid=""
  case $name in
    none) return ;;
    timer) "$wine_loader" "$bin/idle_floor.exe" timer & ;;
    copy) "$wine_loader" "$bin/idle_floor.exe" copy "$box_x" "$box_y" "$box_w" "$box_h" & ;;
    copies)
      "$wine_loader" "$bin/idle_floor.exe" copies "$box_x" "$box_y" "$box_w" "$box_h" \
        "$trigger_x" "$trigger_y" "$trigger_w" "$trigger_h" &
      ;;
    off | on | trigger) (cd "$work/$name" && exec "$wine_loader" "$bin/Glimmerdeck.exe") & ;;
  esac
  case_pid=$!
}
