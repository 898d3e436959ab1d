#!/usr/bin/env bash
# Printer setups users have in which the editor's print cannot be made to reach the virtual printer,
# through the real program, the shipped virtual printer and a private CUPS server (run under
# under_private_cupsd --installer): PRINTER or LPDEST naming another printer in the environment the
# editor takes from the program, or a ~/.cups/lpoptions that is read-only, unreadable, a folder or a
# link to nothing. The publish prints nothing on any printer, tells the user, asks no file, and leaves
# the user's lpoptions, a link and what it points at exactly as they were.
# Usage: printer_setups_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
. "$here/publish_steps.sh"
tree="$1"
player="$2"
[ -n "${EMBLEMORA_SPOOL_DIR:-}" ] || fail "run under under_private_cupsd --installer"

e2e_start_xvfb
e2e_copy_tree "$tree"
export E2E_EDITOR_SAYS="$E2E_WORK/editor-says" E2E_PRINT_PAGE="$E2E_WORK/page.ps"
printf '%%!PS\n0 0 1 setrgbcolor 33 723 moveto 600 0 rlineto 0 400 rlineto -600 0 rlineto closepath fill showpage\n' \
  >"$E2E_PRINT_PAGE"
export SCRIPTED_PLAYER_SCRIPT="$here/printing_editor.sh"
options="$HOME/.cups/lpoptions"
nowhere="$E2E_WORK/dotfiles/lpoptions"

no_message_box() { ! message_box; }
jobs_on_every_queue() { lpstat -W all -o 2>/dev/null | wc -l; }
default_printer() { lpstat -d | sed 's/.*: //'; }
# What stands at the user's lpoptions and where a link leads, told without following a link.
standing() {
  local path
  for path in "$HOME/.cups" "$options" "$nowhere"; do
    if [ -L "$path" ]; then echo "$path link $(readlink "$path")"
    elif [ -e "$path" ]; then echo "$path $(stat -c '%F %a %s' "$path") $(sha256sum "$path" 2>/dev/null | cut -c1-16)"
    else echo "$path nothing"; fi
  done
}

passed=0
# refused WHAT [ENV=VALUE...]: the program started (with those variables), a PNG publish tried.
refused() {
  local what="$1"; shift
  local before_jobs before_default before_standing
  before_jobs="$(jobs_on_every_queue)" before_default="$(default_printer)" before_standing="$(standing)"
  : >"$E2E_EDITOR_SAYS"
  : >"$E2E_WORK/player.log"
  env --default-signal=TERM "$@" EMBLEMORA_PLAYER="$player $E2E_WORK/player.log" QT_QPA_PLATFORM=xcb \
    "$E2E_APP/emblemora" >"$E2E_WORK/app.log" 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  wait_for 60 e2e_main_window || fail "$what: no main window"
  E2E_MAIN="$(e2e_main_window)"
  e2e_wait_editor_started
  say "show publish"
  wait_for 20 other_window || fail "$what: no publish dialog"
  PUBLISH_DIALOG="$(other_window)"
  focus "$PUBLISH_DIALOG"
  click_at "$PUBLISH_DIALOG" 360 1140  # PNG
  click_at "$PUBLISH_DIALOG" 2040 4200  # Publish
  wait_for 30 message_box || fail "$what: the user was not told why nothing is published"
  save_dialog >/dev/null && fail "$what: a file was asked for"
  focus "$(message_box)"
  xdotool key Return
  wait_for 20 no_message_box || fail "$what: the message stayed"
  grep -q "commandVB" "$E2E_WORK/player.log" && fail "$what: the editor was asked to print"
  [ "$(jobs_on_every_queue)" = "$before_jobs" ] || fail "$what: something was printed: $(lpstat -W all -o)"
  [ "$(default_printer)" = "$before_default" ] || fail "$what: the default printer is $(default_printer)"
  [ "$(standing)" = "$before_standing" ] || fail "$what: the user's lpoptions changed: $(standing)"
  kill -TERM "$pid"
  wait_for 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "$what: the program did not end"
  wait "$pid" 2>/dev/null || true
  passed=$((passed + 1))
}
lpoptions_is() {  # lpoptions_is KIND: the user's lpoptions made so
  rm -rf "$HOME/.cups" "$(dirname "$nowhere")"
  mkdir -p "$HOME/.cups" "$(dirname "$nowhere")"
  case "$1" in
    none) ;;
    read-only) printf 'Default Plotter\n' >"$options" && chmod 444 "$options" ;;
    unreadable) printf 'Default Plotter\n' >"$options" && chmod 200 "$options" ;;
    folder) mkdir "$options" ;;
    link-to-nothing) ln -s "$nowhere" "$options" ;;
  esac
}

lpoptions_is none
refused "PRINTER naming another printer" PRINTER=Plotter
refused "LPDEST naming another printer" LPDEST=Plotter
for kind in read-only unreadable folder link-to-nothing; do
  lpoptions_is "$kind"
  refused "a $kind lpoptions"
done
[ ! -e "$nowhere" ] || fail "something was made where the link pointed"
echo "$passed passed, 0 failed"
