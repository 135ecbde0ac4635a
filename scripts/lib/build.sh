# Sourced by the measuring scripts: configure_and_build FOLDER "TARGETS" [CMAKE ARGUMENTS...]
# configures an optimised build with debug information in FOLDER and builds the targets named,
# its logs beside the folder; on failure it shows the end of the log that says why and exits.
# Reads root (the source folder) and jobs from the caller, which runs in strict mode
# (set -euo pipefail).
configure_and_build() {
  local dir=$1 targets=$2
  shift 2
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir.configure.log" 2>&1 ||
    { tail -n 30 "$dir.configure.log"; exit 1; }
  # shellcheck disable=SC2086 # the targets are a list
  cmake --build "$dir" --target $targets -j "$jobs" >"$dir.build.log" 2>&1 ||
    { tail -n 30 "$dir.build.log"; exit 1; }
}
