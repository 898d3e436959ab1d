#!/usr/bin/env bash
# A printer publish that never reaches its end, through the real program, the shipped virtual printer
# and a private CUPS server (run under under_private_cupsd --installer): the user's lpoptions, their
# default printer and the file they agreed to replace always come back.
# - SIGTERM, SIGHUP and SIGINT while the publish waits (its target's name 255 bytes long, "Yes" to
#   replace it): the program gives everything back at once and ends without a question.
# - Started with SIGHUP ignored (nohup): SIGHUP ends nothing; the publish still waits.
# - SIGKILL while it waits: the next start gives everything back.
# - Two copies of one user on two displays: while the first one's print waits, the second is told
#   that another publish is in progress and prints nothing, takes nothing and drops nothing; the first
#   publishes its own logo, then the second publishes its own.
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

# A copy of the program: its own X server, editor lines, logs and process, with the end signals at
# their default actions (a background job of a script starts with SIGINT ignored) or, with
# COPY_IGNORES=HUP, that one ignored as nohup leaves it. start_copy NAME [ENV=VALUE...]
declare -A DISPLAY_OF PID_OF MAIN_OF
start_copy() {
  local name="$1"; shift
  rm -f "$E2E_WORK/display"
  e2e_start_xvfb
  e2e_start_wm openbox  # a desktop with a window manager, as users have (see printer_publish_test.sh)
  DISPLAY_OF[$name]="$DISPLAY"
  : >"$E2E_WORK/says-$name"
  export E2E_EDITOR_SAYS="$E2E_WORK/says-$name"
  local signals=(--default-signal=HUP,INT,TERM)
  [ -n "${COPY_IGNORES:-}" ] && signals=(--default-signal=INT,TERM "--ignore-signal=$COPY_IGNORES")
  env "${signals[@]}" "$@" EMBLEMORA_PLAYER="$player $E2E_WORK/player-$name.log" QT_QPA_PLATFORM=xcb \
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

# ---- each end signal while a publish over a file of the longest name waits ----
long="$(printf 'n%.0s' $(seq 251)).png"
for signal in TERM HUP INT; do
  start_copy "$signal" E2E_EDITOR_NEVER_PRINTS=1
  use_copy "$signal"
  publish_over "$long"
  [ -e "$out/$long" ] && fail "the file to replace still stands at its name while the publish waits"
  end_copy "$signal" "$signal"
  users_own_back "after SIG$signal"
  old_file_back "$long" "after SIG$signal"
  rm -f "$out/$long"
  passed=$((passed + 1))
done

# ---- started with SIGHUP ignored (nohup): SIGHUP ends nothing ----
COPY_IGNORES=HUP start_copy N E2E_EDITOR_NEVER_PRINTS=1
use_copy N
publish_over nohup.png
kill -s HUP "${PID_OF[N]}"
sleep 2  # only to see that nothing happens: the program would end at once
kill -0 "${PID_OF[N]}" 2>/dev/null || fail "the program started with SIGHUP ignored ended on SIGHUP"
[ "$(default_printer)" = Emblemora ] || fail "the publish did not go on waiting after SIGHUP"
end_copy N TERM
users_own_back "after SIGHUP ignored, then SIGTERM"
old_file_back nohup.png "after SIGHUP ignored, then SIGTERM"
rm -f "$out/nohup.png"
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

# ---- two copies of one user: the second publishes while the first one's print waits ----
# The first copy's editor prints (its logo blue) only when told; the second copy's prints at once (its logo red).
page_b="$E2E_WORK/logo-b.ps"
sed 's/0 0 1 setrgbcolor/1 0 0 setrgbcolor/' "$page" >"$page_b"
start_copy first E2E_EDITOR_PRINTS_AFTER="$E2E_WORK/a-prints"
start_copy second E2E_PRINT_PAGE="$page_b"
use_copy first
start_publish "$out/a.png" 360 1140 4200 1140
wait_for 20 grep -q "commandVB	png" "$E2E_WORK/player-first.log" || fail "the first copy's editor was not asked to print"
use_copy second
say "show publish"
wait_for 20 other_window || fail "no publish dialog for the second copy"
PUBLISH_DIALOG="$(other_window)"
focus "$PUBLISH_DIALOG"
click_at "$PUBLISH_DIALOG" 360 1140  # PNG
click_at "$PUBLISH_DIALOG" 2040 4200  # Publish
wait_for 20 message_box || fail "the second copy was not told that another publish is in progress"
focus "$(message_box)"
xdotool key Return
wait_for 20 eval '! x_search --onlyvisible --name "^Emblemora$" | grep -q .' || fail "the second copy's message stayed"
save_dialog >/dev/null && fail "the second copy asked for a file while the first copy published"
grep -q "commandVB" "$E2E_WORK/player-second.log" && fail "the second copy's editor was asked to print while the first copy published"
[ "$(default_printer)" = Emblemora ] || fail "the second copy changed the default printer while the first copy published"
touch "$E2E_WORK/a-prints"
use_copy first
dismiss_message "the first copy's publish"
[ "$(convert "$out/a.png" -format '%[fx:minima.b>0.9 && maxima.r<0.1]' info: 2>&1)" = 1 ] ||
  fail "the first copy's file does not hold the first copy's logo"
users_own_back "after the first copy's publish"
use_copy second
start_publish "$out/b.png" 360 1140 4200 1140
dismiss_message "the second copy's publish"
[ "$(convert "$out/b.png" -format '%[fx:minima.r>0.9 && maxima.b<0.1]' info: 2>&1)" = 1 ] ||
  fail "the second copy's file does not hold the second copy's logo"
end_copy first TERM
end_copy second TERM
passed=$((passed + 1))
users_own_back "at the end"
echo "$passed passed, 0 failed"
