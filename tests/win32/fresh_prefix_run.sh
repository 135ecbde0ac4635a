#!/usr/bin/env bash
# Runs one Windows test program in a Wine prefix of its own, made for it with wineboot as a new
# user's is, without the font setup the other tests' prefix gets, and removed afterwards.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../scripts/lib/wine-loader.sh"

dir=$(mktemp -d "${TMPDIR:-/tmp}/glimmerdeck-fresh-prefix.XXXXXX")
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all
cleanup() {
  "$WINE_SERVER" -k 2>/dev/null || true
  # Nothing may write into the prefix while it is removed.
  "$WINE_SERVER" -w 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
mkdir "$WINEPREFIX"

# No Mono or Gecko: their installers would ask on the display, and the test needs neither.
if ! WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE_LOADER" wineboot --init >"$dir/wineboot.log" 2>&1
then
  echo "fresh_prefix_run: wineboot --init failed; its output:" >&2
  tail -n 20 "$dir/wineboot.log" >&2
  exit 1
fi
"$here/../../cmake/wine-run" "$@"
