#!/usr/bin/env bash
# A printer publish that never reaches its end, through the real program, the shipped virtual printer
# and a private CUPS server (run under under_private_cupsd --installer): the user's lpoptions, their
# default printer and the file they agreed to replace always come back.
# - SIGTERM while the publish waits (its target's name 255 bytes long, "Yes" to replace it): the
#   program gives everything back at once and ends without a question.
# - SIGKILL while it waits: the next start gives everything back.
# - Two copies of one user on two displays, publishing within a second, one of them waiting for good
#   at its question: the virtual printer stays the default while either still publishes, and the
#   user's own file comes back once both have ended, whichever started first.
# Usage: printer_session_end_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
. "$here/publish_steps.sh"
tree="$1"
player="$2"
[ -n "${EMBLEMORA_SPOOL_DIR:-}" ] || fail "run under under_private_cupsd --installer"
lpstat -v Emblemora | grep -q "emblemora:" || fail "the installer made no Emblemora queue: $(lpstat -v 2>&1)"

e2e_copy_tree "$tree"
out="$E2E_WORK/published"
mkdir -p "$out"
page="$E2E_WORK/logo.ps"
cat >"$page" <<'PS'
%!PS
<< /PageSize [842 1191] >> setpagedevice
0 0 1 setrgbcolor
33 723 moveto 600 0 rlineto 0 400 rlineto -600 0 rlineto closepath fill
showpage
PS
export E2E_PRINT_PAGE="$page" SCRIPTED_PLAYER_SCRIPT="$here/printing_editor.sh"

# The user's own options: a default of their own choosing (the server's is Office).
lpoptions_file="$HOME/.cups/lpoptions"
mkdir -p "$(dirname "$lpoptions_file")"
printf '# my printers\nDest Plotter sides=two-sided-long-edge\n\nDefault Plotter\n' >"$lpoptions_file"
chmod 600 "$lpoptions_file"
cp -p "$lpoptions_file" "$E2E_WORK/options-before"
default_printer() { lpstat -d | sed 's/.*: //'; }
users_own_back() {  # users_own_back WHEN
  cmp -s "$lpoptions_file" "$E2E_WORK/options-before" ||
    fail "$1 the user's lpoptions is not theirs: $(cat "$lpoptions_file" 2>&1)"
  [ "$(stat -c %a "$lpoptions_file")" = 600 ] || fail "$1 the user's lpoptions has mode $(stat -c %a "$lpoptions_file")"
  [ "$(default_printer)" = Plotter ] || fail "$1 the default printer is $(default_printer)"
}

# A copy of the program: its own X server, editor lines, logs and process. start_copy NAME [ENV=VALUE...]
declare -A DISPLAY_OF PID_OF MAIN_OF
start_copy() {
  local name="$1"; shift
  rm -f "$E2E_WORK/display"
  e2e_start_xvfb
  DISPLAY_OF[$name]="$DISPLAY"
  : >"$E2E_WORK/says-$name"
  export E2E_EDITOR_SAYS="$E2E_WORK/says-$name"
  env "$@" EMBLEMORA_PLAYER="$player $E2E_WORK/player-$name.log" QT_QPA_PLATFORM=xcb \
    "$E2E_APP/emblemora" >"$E2E_WORK/app-$name.log" 2>&1 &
  PID_OF[$name]=$!
  E2E_PIDS+=("$!")
  wait_for 60 e2e_main_window || fail "no main window for copy $name"
  MAIN_OF[$name]="$(e2e_main_window)"
  wait_for 60 grep -qF "CallFunction	<invoke name='receiveBgName'><arguments><string>started</string>" \
    "$E2E_WORK/player-$name.log" || fail "copy $name: the host did not handle the editor's start-up"
}
use_copy() {
  export DISPLAY="${DISPLAY_OF[$1]}" E2E_EDITOR_SAYS="$E2E_WORK/says-$1"
  E2E_MAIN="${MAIN_OF[$1]}"
}
gone() { ! kill -0 "$1" 2>/dev/null; }
end_copy() {  # end_copy NAME SIGNAL: the copy has ended within a bound, on its own after SIGTERM
  kill -s "$2" "${PID_OF[$1]}"
  wait_for 30 gone "${PID_OF[$1]}" || fail "copy $1 did not end after SIG$2"
  wait "${PID_OF[$1]}" 2>/dev/null || true
}
# The question whether to replace the file: the window other than the main window and the dialog.
question() {
  local window
  for window in $(xdotool search --onlyvisible --name '^Emblemora  $'); do
    [ "$window" = "$E2E_MAIN" ] || [ "$window" = "$PUBLISH_DIALOG" ] || { echo "$window"; return 0; }
  done
  return 1
}
# publish_over NAME: a PNG publish over an existing file of that name, "Yes" to replacing it; returns
# once the publish waits for its print.
publish_over() {
  printf 'the user'"'"'s old logo' >"$out/$1"
  open_publish "$out/$1" 360 1140 4200 1140
  wait_for 20 question || fail "no question whether to replace $1"
  focus "$(question)"
  xdotool key Return  # Yes
  wait_for 20 hidden "$PUBLISH_DIALOG" || fail "the publish dialog stayed after Yes"
  [ "$(default_printer)" = Emblemora ] || fail "the virtual printer is not the default while $1 is published"
}
old_file_back() {  # old_file_back NAME WHEN
  [ "$(cat "$out/$1" 2>&1)" = "the user's old logo" ] || fail "$2 the old $1 is not back"
  [ "$(ls -A "$out")" = "$1" ] || fail "$2 something was left beside it: $(ls -A "$out")"
}
passed=0

# ---- SIGTERM while a publish over a file of the longest name waits ----
long="$(printf 'n%.0s' $(seq 251)).png"
start_copy A E2E_EDITOR_NEVER_PRINTS=1
use_copy A
publish_over "$long"
[ -e "$out/$long" ] && fail "the file to replace still stands at its name while the publish waits"
end_copy A TERM
users_own_back "after SIGTERM"
old_file_back "$long" "after SIGTERM"
rm -f "$out/$long"
passed=$((passed + 1))

# ---- SIGKILL while it waits; the next start gives everything back ----
start_copy B E2E_EDITOR_NEVER_PRINTS=1
use_copy B
publish_over killed.png
end_copy B KILL
[ "$(default_printer)" = Emblemora ] || fail "the killed publish left $(default_printer) the default (the test kills too late)"
start_copy C
users_own_back "after SIGKILL and a new start"
old_file_back killed.png "after SIGKILL and a new start"
rm -f "$out/killed.png"
end_copy C TERM
passed=$((passed + 1))

# ---- two copies of one user: one publishes within a second of the other, which waits for good ----
# The waiting copy waits at its question whether to replace its file: the virtual printer is the
# default for it then, and it takes no print (the one print is the other copy's).
ask_over() {  # ask_over NAME: a publish that stops at the question whether to replace NAME
  printf 'the user'"'"'s old logo' >"$out/$1"
  open_publish "$out/$1" 360 1140 4200 1140
  wait_for 20 question || fail "no question whether to replace $1"
}
# publish_both WAITING DONE FIRST: both publish, FIRST starts first; DONE's publish ends as made.
publish_both() {
  local waiting="$1" done="$2" first="$3" copy
  for copy in "$first" $([ "$first" = "$waiting" ] && echo "$done" || echo "$waiting"); do
    use_copy "$copy"
    if [ "$copy" = "$waiting" ]; then ask_over "$copy.png"; else start_publish "$out/$copy.png" 360 1140 4200 1140; fi
  done
  use_copy "$done"
  dismiss_message "the publish of copy $done"
  [ -s "$out/$done.png" ] || fail "copy $done published nothing"
  [ "$(default_printer)" = Emblemora ] || fail "copy $done's end gave the printer back while copy $waiting publishes"
  end_copy "$waiting" TERM
  users_own_back "after both copies ended ($first first)"
  [ "$(cat "$out/$waiting.png")" = "the user's old logo" ] || fail "the file copy $waiting asked about is not as it was"
  rm -f "$out"/*.png
  passed=$((passed + 1))
}
start_copy W1
start_copy D1
publish_both W1 D1 W1
end_copy D1 TERM
start_copy W2
start_copy D2
publish_both W2 D2 D2
end_copy D2 TERM
users_own_back "at the end"
echo "$passed passed, 0 failed"
