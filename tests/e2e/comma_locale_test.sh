#!/usr/bin/env bash
# The real program on a desktop whose locale writes numbers with a comma (de_DE.UTF-8, built with
# localedef when the system lacks it), started from the user's own folder with a relative project
# path: the path reaches the editor and the recent list absolute and the save lands beside the user's
# file; the editor's crop and the printed page's size reach convert with their decimal points.
# Run under under_private_cupsd --installer.
# Usage: comma_locale_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
. "$here/publish_steps.sh"
tree="$1"
player="$2"
[ -n "${EMBLEMORA_SPOOL_DIR:-}" ] || fail "run under under_private_cupsd --installer"

# The comma locale, from the system or built here.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
  mkdir -p "$E2E_WORK/locales"
  localedef -i de_DE -f UTF-8 "$E2E_WORK/locales/de_DE.UTF-8" >/dev/null 2>&1 || [ -d "$E2E_WORK/locales/de_DE.UTF-8" ] ||
    fail "localedef could not build de_DE.UTF-8 (package locales)"
  export LOCPATH="$E2E_WORK/locales"
fi
[ "$(LC_ALL=de_DE.UTF-8 /usr/bin/printf '%.1f' 1,5)" = "1,5" ] || fail "the de_DE.UTF-8 locale does not write a decimal comma"

e2e_start_xvfb
e2e_copy_tree "$tree"
# convert as the tree has it, behind a wrapper that logs each argument on a line of its own.
mv "$E2E_APP/bin/convert" "$E2E_APP/bin/convert.tree"
cat >"$E2E_APP/bin/convert" <<SH
#!/bin/sh
printf '%s\n' "\$@" '' >>"$E2E_WORK/convert.log"
exec "$E2E_APP/bin/convert.tree" "\$@"
SH
chmod +x "$E2E_APP/bin/convert"
: >"$E2E_WORK/convert.log"

out="$E2E_WORK/published"
mine="$E2E_WORK/my logos"
mkdir -p "$out" "$mine"
printf '<logo>old</logo>' >"$mine/logo.kvp"
convert -size 200x100 xc:green "$E2E_WORK/picture.png"
export E2E_EDITOR_SAYS="$E2E_WORK/editor-says" E2E_PRINT_PAGE="$E2E_WORK/page.ps"
export E2E_CONVERTDATA=$'600.5\xc3\xa6400.5'
: >"$E2E_EDITOR_SAYS"
cat >"$E2E_PRINT_PAGE" <<'PS'
%!PS-Adobe-3.0
%%BoundingBox: 0 0 842 1191
%%Pages: 1
%%EndComments
%%Page: 1 1
%%PageBoundingBox: 0 0 842 1191
<< /PageSize [842 1191] >> setpagedevice
0 0 0.8 setrgbcolor
60 500 moveto 500 0 rlineto 0 300 rlineto -500 0 rlineto closepath fill
showpage
%%EOF
PS
export SCRIPTED_PLAYER_SCRIPT="$here/printing_editor.sh"
export LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8
cd "$mine"
e2e_start_program "$player" logo.kvp
cd "$E2E_WORK"
wait_for 30 e2e_main_window || fail "no main window"
E2E_MAIN="$(e2e_main_window)"
ae=$'\xc3\xa6'
passed=0

# The relative path reaches the editor absolute, and a save of it lands beside the user's file.
wait_for 20 grep -qxF "SetVariable	argsVB	$mine/logo.kvp${ae}null" "$E2E_WORK/player.log" ||
  fail "the editor was not told the absolute path of logo.kvp"
say "show save" "$mine/logo.kvp$ae<logo>new</logo>"
wait_for 20 grep -qF '<logo>new</logo>' "$mine/logo.kvp" || fail "the user's project holds: $(cat "$mine/logo.kvp")"
wait_for 20 grep -qF "<FilePath>$mine/logo.kvp</FilePath>" "$E2E_APP/App.Config" ||
  fail "the recent list holds: $(cat "$E2E_APP/App.Config")"
[ ! -e "$E2E_TREE/flash/logo.kvp" ] || fail "a save landed in the program tree"
passed=$((passed + 1))

# A picture chosen in the file dialog, then cropped at fractions: convert gets the editor's numbers.
say "fnbrowseimage"
picker() { x_search --onlyvisible --name '^Select Image$' | head -n1 | grep .; }
wait_for 20 picker || fail "no \"Select Image\" dialog"
type_into "$(picker)" "Select Image" "$E2E_WORK/picture.png"
wait_for 20 grep -q '^SetVariable	commandVB	resultimage$' "$E2E_WORK/player.log" || fail "the picture was not imported"
say "cropimage" "10.5${ae}5.25${ae}40.5${ae}60.75${ae}${ae}50.5"
wait_for 30 grep -q '^SetVariable	commandVB	cropedimage$' "$E2E_WORK/player.log" || fail "the crop got no reply"
grep -qx -- '50.5%' "$E2E_WORK/convert.log" || fail "the scale reached convert as: $(grep '%$' "$E2E_WORK/convert.log")"
grep -qx -- '60.75x40.5+10.5+5.25' "$E2E_WORK/convert.log" ||
  fail "the crop reached convert as: $(grep -A1 -x -- -crop "$E2E_WORK/convert.log")"
passed=$((passed + 1))

# A printed PNG whose size the editor reports with decimals.
start_publish "$out/logo.png" 360 1140 4200 1140
dismiss_message logo.png
[ -s "$out/logo.png" ] || fail "logo.png was not published"
grep -q '^600.5x400.5' "$E2E_WORK/convert.log" ||
  fail "the page size reached convert as: $(grep -A1 -x -- -crop "$E2E_WORK/convert.log" | tail -n1)"
passed=$((passed + 1))

kill -0 "$E2E_APP_PID" || fail "the program ended"
echo "$passed passed, 0 failed"
