#!/usr/bin/env bash
# The printer publish through the real program, the shipped virtual printer and a private CUPS
# server (run under under_private_cupsd --installer): the editor prints a real PostScript page with
# lp, the host takes the job from the virtual printer's spool, crops it with the real convert into
# PNG full size, JPG quarter and a PNG thumbnail, and "dovector" gives the printed EPS itself.
# After each publish the user's default printer is the default again.
# Usage: printer_publish_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
. "$here/publish_steps.sh"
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
wait_for 60 e2e_main_window || fail "no main window"
E2E_MAIN="$(e2e_main_window)"
e2e_wait_editor_started

default_printer() { lpstat -d | sed 's/.*: //'; }

passed=0
# publish NAME [OPTION_LEFT OPTION_TOP]...: publishes NAME in the output folder with those options.
publish() {
  local name="$1"; shift
  start_publish "$out/$name" "$@"
  dismiss_message "$name"
}

size_of() { identify -format '%wx%h' "$1" 2>/dev/null; }
check() {  # check FILE SIZE
  [ -s "$out/$1" ] || fail "$1 was not published"
  [ "$(size_of "$out/$1")" = "$2" ] || fail "$1 is $(size_of "$out/$1"), not $2"
  [ "$(default_printer)" = "Office" ] || fail "after $1 the default printer is $(default_printer), not Office"
  [ -z "$(ls -A "$EMBLEMORA_SPOOL_DIR/$(id -u)")" ] || fail "a job was left in the spool: $(ls "$EMBLEMORA_SPOOL_DIR/$(id -u)")"
  passed=$((passed + 1))
}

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
