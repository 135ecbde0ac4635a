# Sourced by scripts/wine-fonts (a player's own prefix) and scripts/lib/wine-session.sh (the
# prefixes the tests and scripts make): the one font set-up that shows Japanese in title bars,
# message boxes and buttons under a non-Japanese locale.
# Only font links (SystemLink) are added: a face that has a character draws it as before, and only
# characters it lacks come from the CJK face, so no program in the prefix (the game) gets a
# different font. Wine rewrites the links of the faces it ships itself whenever the code page of a
# starting process changes, so the links go on the installed families Wine draws those faces in
# when the prefix has no face of that name (DejaVu Sans in a new prefix), by their full names: a
# bold caption follows the link of "DejaVu Sans Bold", not that of its family.
# Works in the caller's mode, strict or summing failures: each function returns its status.
. "$(dirname "${BASH_SOURCE[0]}")/wine-loader.sh"

wine_fonts_cjk="Noto Sans CJK JP"
wine_fonts_key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
wine_fonts_families=("DejaVu Sans" "Liberation Sans" "Noto Sans")

# The link's value, "FILE,FACE", on stdout; non-zero with a message when the face is missing.
wine_fonts_link() {
  local file
  file=$(fc-match -f '%{file}' "$wine_fonts_cjk:style=Regular" 2>/dev/null || true)
  if ! fc-list ":family=$wine_fonts_cjk" family 2>/dev/null | grep -q . || [ -z "$file" ]; then
    echo "wine fonts: font family '$wine_fonts_cjk' not found (apt-get install fonts-noto-cjk)" >&2
    return 1
  fi
  echo "$(basename "$file"),$wine_fonts_cjk"
}

# The faces that get the link, one a line: each installed family and its bold face.
wine_fonts_faces() {
  local family
  for family in "${wine_fonts_families[@]}"; do
    fc-list ":family=$family" family 2>/dev/null | grep -q . || continue
    echo "$family"
    if fc-list ":family=$family:style=Bold" family 2>/dev/null | grep -q .; then
      echo "$family Bold"
    fi
  done
}

# The prefix's SystemLink values as reg query prints them, one line each.
wine_fonts_current() {
  WINEDEBUG=-all "$WINE_LOADER" reg query "$wine_fonts_key" 2>/dev/null | tr -d '\r' |
    grep -F ' REG_' || true
}

# Links the CJK face to every face of wine_fonts_faces that has no link of its own yet, in one
# registry import, and prints each face it linked; a face with another link is left alone (with
# a line on stderr). WINEPREFIX must name the prefix.
wine_fonts_add_links() {
  local link faces current face reg
  link=$(wine_fonts_link) || return 1
  mapfile -t faces < <(wine_fonts_faces)
  current=$(wine_fonts_current)
  reg=$(mktemp "${TMPDIR:-/tmp}/wine-fonts.XXXXXX.reg") && [ -f "$reg" ] ||
    { echo "wine fonts: cannot make a temporary file" >&2; return 1; }
  local added=()
  { echo 'REGEDIT4'; echo; echo "[${wine_fonts_key/HKLM/HKEY_LOCAL_MACHINE}]"; } >"$reg"
  for face in "${faces[@]}"; do
    if grep -qF "    $face    REG_" <<<"$current"; then
      grep -qxF "    $face    REG_MULTI_SZ    $link" <<<"$current" ||
        echo "left $face alone: it has a link of its own" >&2
      continue
    fi
    # REGEDIT4 reads hex(7) as single-byte text, so no UTF-16 here.
    printf '"%s"=hex(7):%s\n' "$face" \
      "$(printf '%s\0\0' "$link" | od -An -v -tx1 | tr -s ' \n' ' ' |
         sed 's/^ //; s/ $//; s/ /,/g')" >>"$reg"
    added+=("$face")
  done
  local rc=0
  if [ ${#added[@]} -gt 0 ]; then
    WINEDEBUG=-all "$WINE_LOADER" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1 || rc=$?
  fi
  rm -f "$reg"
  if [ $rc -ne 0 ]; then
    echo "wine fonts: regedit failed ($rc)" >&2
    return 1
  fi
  [ ${#added[@]} -eq 0 ] || printf '%s\n' "${added[@]}"
}
