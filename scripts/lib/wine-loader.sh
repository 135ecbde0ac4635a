# Sourced by every script that starts a Windows program and by cmake/wine-run: the one place
# that says which Wine runs them. WINE_LOADER and WINE_SERVER override the choice; both are
# exported so that programs started under CTest use the same Wine as the script around them.
# Sets variables only, so it works in any mode its caller runs in.
if [ -z "${WINE_LOADER:-}" ]; then
  WINE_LOADER=/usr/lib/wine/wine64
  [ -x "$WINE_LOADER" ] || WINE_LOADER=$(command -v wine64 || command -v wine || echo "$WINE_LOADER")
fi
if [ -z "${WINE_SERVER:-}" ]; then
  WINE_SERVER=$(dirname "$WINE_LOADER")/wineserver
  [ -x "$WINE_SERVER" ] || WINE_SERVER=$(command -v wineserver || echo "$WINE_SERVER")
fi
export WINE_LOADER WINE_SERVER
