#!/usr/bin/env bash
# The printer publish through the real program, the shipped virtual printer and a private CUPS
# server (run under under_private_cupsd --installer): the editor prints a real PostScript page with
# lp, the host takes the job from the virtual printer's spool, crops it with the real convert into
# PNG full size, JPG quarter and a PNG thumbnail, and "dovector" gives the printed EPS itself.
# After each publish the user's default printer is the default again.
# Usage: printer_publish_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
tree="$1"
player="$2"
[ -n "${EMBLEMORA_SPOOL_DIR:-}" ] || fail "run under under_private_cupsd --installer"
lpstat -v Emblemora | grep -q "emblemora:" || fail "the installer made no Emblemora queue: $(lpstat -v 2>&1)"

e2e_start_xvfb
e2e_copy_tree "$tree"
out="$E2E_WORK/published"
mkdir -p "$out"
export E2E_EDITOR_SAYS="$E2E_WORK/editor-says" E2E_PRINT_PAGE="$E2E_WORK/page.ps"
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
e2e_start_program "$player"
wait_for 30 e2e_main_window || fail "no main window"
main="$(e2e_main_window)"
sleep 1.5  # the editor reports its start-up commands

say() { printf 'FSCommand\t%s\t%s\n' "$1" "${2:-}" >>"$E2E_EDITOR_SAYS"; }
# The program's other visible window captioned as the main window: the publish dialog or an alert.
other_window() {
  local window
  for window in $(xdotool search --onlyvisible --name '^Emblemora  $'); do
    [ "$window" = "$main" ] || { echo "$window"; return 0; }
  done
  return 1
}
no_other_window() { ! other_window; }
save_dialog() { xdotool search --onlyvisible --name '^Save File As$' | head -n1 | grep .; }
# Clicks a control of the publish dialog at its place in twips (15 to a pixel).
click_at() { xdotool mousemove --window "$1" $(($2 / 15 + 6)) $(($3 / 15 + 8)) click 1; sleep 0.2; }
default_printer() { lpstat -d | sed 's/.*: //'; }

passed=0
# publish NAME [OPTION_LEFT OPTION_TOP]...: opens the dialog, clicks the options, publishes to NAME.
publish() {
  local name="$1"; shift
  say "show publish"
  wait_for 20 other_window || fail "no publish dialog for $name"
  local dialog; dialog="$(other_window)"
  xdotool windowfocus --sync "$dialog"
  while [ "$#" -ge 2 ]; do click_at "$dialog" "$1" "$2"; shift 2; done
  click_at "$dialog" 2040 4200  # Publish
  wait_for 20 save_dialog || fail "no \"Save File As\" dialog for $name"
  local save; save="$(save_dialog)"
  xdotool windowfocus --sync "$save"
  sleep 0.3
  xdotool type --delay 5 "$out/$name"
  xdotool key Return
  wait_for 90 other_window || fail "no message after publishing $name"
  local alert; alert="$(other_window)"
  xdotool windowfocus --sync "$alert" key Return
  wait_for 20 no_other_window || fail "the message after $name stayed"
}

size_of() { identify -format '%wx%h' "$1" 2>/dev/null; }
check() {  # check FILE SIZE
  [ -s "$out/$1" ] || fail "$1 was not published"
  [ "$(size_of "$out/$1")" = "$2" ] || fail "$1 is $(size_of "$out/$1"), not $2"
  [ "$(default_printer)" = "Office" ] || fail "after $1 the default printer is $(default_printer), not Office"
  [ -z "$(ls -A "$EMBLEMORA_SPOOL_DIR/$(id -u)")" ] || fail "a job was left in the spool: $(ls "$EMBLEMORA_SPOOL_DIR/$(id -u)")"
  passed=$((passed + 1))
}

# Twips of the options: PNG 360,1140; JPG 1500,1140; Vector EPS 360,2040; Full 4200,1140; Thumbnail 4200,1590;
# Quarter 4200,2040. The dialog opens with JPG and Full Size selected.
publish logo-full.png 360 1140 4200 1140
check logo-full.png 600x400
publish logo-quarter.jpg 1500 1140 4200 2040
check logo-quarter.jpg 150x100
publish logo-thumb.png 360 1140 4200 1590
check logo-thumb.png 100x67
publish logo-vector.eps 360 2040
[ "$(head -c 4 "$out/logo-vector.eps")" = "%!PS" ] || fail "logo-vector.eps is not the printed PostScript"
cmp -s "$out/logo-vector.eps" "$E2E_PRINT_PAGE" || fail "logo-vector.eps is not the page the editor printed"
[ "$(default_printer)" = "Office" ] || fail "after the vector EPS the default printer is $(default_printer)"
passed=$((passed + 1))
echo "$passed passed, 0 failed"
