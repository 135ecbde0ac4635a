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
  configure_wine_fonts
}

# Japanese texts under a non-Japanese locale. The prefix has no Tahoma, so the dialog font falls
# back to a face without CJK glyphs; Wine rewrites FontSubstitutes and the SystemLink lists of
# its own fonts whenever the code page of a starting process differs (the system tools run at
# 1252, our programs at UTF-8), but it never rewrites Replacements, which alias the missing
# names, bold included, to an installed CJK family.
configure_wine_fonts() {
  local wine=/usr/lib/wine/wine64
  local cjk="Noto Sans CJK JP"
  if [ -z "${WINEPREFIX:-}" ]; then
    echo "configure_wine_fonts: WINEPREFIX not set" >&2
    return 1
  fi
  if ! fc-list ":family=$cjk" family 2>/dev/null | grep -q .; then
    echo "configure_wine_fonts: font family '$cjk' not found (apt-get install fonts-noto-cjk)" >&2
    return 1
  fi

  local reg
  reg=$(mktemp /tmp/wine-fonts.XXXXXX.reg) || return 1
  {
    echo 'REGEDIT4'
    echo
    echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
    # UI faces a program may ask for. Wine uses a replacement only if the name is not an
    # installed family.
    local name
    for name in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Microsoft Sans Serif" "MS Sans Serif" \
          "Segoe UI" "MS UI Gothic" "MS Gothic" "MS PGothic" "Meiryo" "Meiryo UI" "Yu Gothic UI"; do
      printf '"%s"="%s"\n' "$name" "$cjk"
    done
    echo
    # Extra safety net for other sans requests (e.g. Arial) that fall back to DejaVu Sans:
    # borrow CJK glyphs at regular weight. Wine does not overwrite this entry.
    echo '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]'
    # REGEDIT4 reads hex(7) as single-byte text, so no UTF-16 here.
    printf '"DejaVu Sans"=hex(7):%s\n' \
      "$(printf 'NotoSansCJK-Regular.ttc,%s\0\0' "$cjk" |
         od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/ /,/g')"
  } >"$reg"

  WINEDEBUG=-all "$wine" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1
  local rc=$?
  rm -f "$reg"
  if [ $rc -ne 0 ]; then
    echo "configure_wine_fonts: regedit failed ($rc)" >&2
    return 1
  fi
}

stop_wine_session() {
  if [ -n "$wine_prefix" ]; then
    WINEPREFIX="$wine_prefix" "$wine_server" -k 2>/dev/null
    rm -rf "$(dirname "$wine_prefix")"
    wine_prefix=""
  fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; xvfb_pid=""; fi
}
