#!/usr/bin/env bash
# The real program on a Turkish desktop (tr_TR.UTF-8, built with localedef when the system lacks it),
# whose own lower case keeps a capital I: pictures named in capitals are imported (LOGO.GIF as it is,
# SCAN.TIFF converted to a JPEG), and the editor's word "EXIT" in capitals ends the program.
# Usage: turkish_locale_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
. "$here/publish_steps.sh"
tree="$1"
player="$2"

# The Turkish locale, from the system or built here.
if ! locale -a 2>/dev/null | grep -qix 'tr_TR.utf-\?8'; then
  mkdir -p "$E2E_WORK/locales"
  localedef -i tr_TR -f UTF-8 "$E2E_WORK/locales/tr_TR.UTF-8" >/dev/null 2>&1 || [ -d "$E2E_WORK/locales/tr_TR.UTF-8" ] ||
    fail "localedef could not build tr_TR.UTF-8 (package locales)"
  export LOCPATH="$E2E_WORK/locales"
fi
[ "$(LC_ALL=tr_TR.UTF-8 locale charmap 2>/dev/null)" = "UTF-8" ] || fail "the tr_TR.UTF-8 locale cannot be used"

e2e_start_xvfb
e2e_copy_tree "$tree"
mkdir -p "$E2E_TREE/LogoImages"
convert -size 20x10 xc:green "gif:$E2E_WORK/LOGO.GIF"
convert -size 20x10 xc:blue "tiff:$E2E_WORK/SCAN.TIFF"
export E2E_EDITOR_SAYS="$E2E_WORK/editor-says"
: >"$E2E_EDITOR_SAYS"
export SCRIPTED_PLAYER_SCRIPT="$here/relaying_editor.sh"
export LC_ALL=tr_TR.UTF-8 LANG=tr_TR.UTF-8
e2e_start_program "$player"
wait_for 60 e2e_main_window || fail "no main window"
e2e_wait_editor_started
passed=0

# A picture chosen in the file dialog after the editor's request in capitals; the reply names it.
picker() { x_search --onlyvisible --name '^Select Image$' | head -n1 | grep .; }
import_picture() {
  printf 'FSCommand\t%s\t%s\n' "FNBROWSEIMAGE" "" >>"$E2E_EDITOR_SAYS"
  wait_for 20 picker || fail "no \"Select Image\" dialog for $1"
  type_into "$(picker)" "Select Image" "$E2E_WORK/$1"
  wait_for 20 grep -qE "^SetVariable	argsVB	[0-9]+$2\$" "$E2E_WORK/player.log" ||
    fail "$1 was not imported; the editor was told: $(grep -A1 'commandVB	resultimage' "$E2E_WORK/player.log")"
}

import_picture LOGO.GIF 'LOGO\.GIF'
ls "$E2E_TREE/LogoImages" | grep -qE '^[0-9]+LOGO\.GIF$' || fail "LOGO.GIF was not stored"
passed=$((passed + 1))

import_picture SCAN.TIFF 'SCAN\.jpg'
stored="$(ls "$E2E_TREE/LogoImages" | grep -E '^[0-9]+SCAN\.jpg$' | head -n1)"
[ "$(identify -format '%m' "$E2E_TREE/LogoImages/$stored" 2>/dev/null)" = "JPEG" ] || fail "SCAN.TIFF was not converted"
passed=$((passed + 1))

# The editor's "EXIT" ends the program.
printf 'FSCommand\t%s\t%s\n' "EXIT" "" >>"$E2E_EDITOR_SAYS"
ended() { ! kill -0 "$E2E_APP_PID" 2>/dev/null; }
wait_for 20 ended || fail "the program did not end on \"EXIT\""
passed=$((passed + 1))

echo "$passed passed, 0 failed"
