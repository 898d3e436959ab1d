#!/usr/bin/env bash
# Saves of the real program killed at the exact step (strace turns the save's own system call on the
# project into SIGKILL), as root and as a plain user (nobody): the project stays whole under its
# name; an in-place write cut short gets its old bytes back at the next start, or at the next open
# when no data folder could keep them, with a line in Error.log, but an edit made after a save that
# had finished is kept (the old bytes set aside, a box says where); the next save in the folder
# removes a twin left behind. A project in a folder that takes no new file saves, and so does one named
# relative to a start folder deeper than PATH_MAX.
# Usage: interrupted_saves_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
tree="$1"
player="$2"
[ "$(id -u)" = 0 ] || { echo "needs root (as in CI): the plain user's runs and the read-only mount are made as root"; exit 77; }

e2e_start_xvfb
e2e_copy_tree "$tree"
chmod 755 "$E2E_WORK"
: >"$E2E_APP/Error.log"
chown -R nobody "$E2E_TREE"  # the plain user's program writes its Error.log there too
# The plain user's program runs the player and its editor: copied out of the checkout, which may lie
# in a folder only its owner can enter (a clone in /root or in a `mktemp -d`).
cp "$player" "$here/relaying_editor.sh" "$E2E_WORK/"
chmod 755 "$E2E_WORK/scripted_player" "$E2E_WORK/relaying_editor.sh"
player="$E2E_WORK/scripted_player"
export SCRIPTED_PLAYER_SCRIPT="$E2E_WORK/relaying_editor.sh" QT_QPA_PLATFORM=xcb
export EMBLEMORA_PLAYER="$player $E2E_WORK/player.log"
ae=$'\xc3\xa6'
old="<logo>$(head -c 30000 /dev/zero | tr '\0' o)</logo>"
new='<logo>new</logo>'
as_user=()
run=0
passed=0

# start PROGRAM_LINE...: the program as the current user, with an editor of its own that relays
# what `say` appends; waits until the host has handled the editor's start-up. launch does not wait.
start() {
  launch "$@"
  wait_for 60 e2e_editor_started || fail "run $run: the host did not handle the editor's start-up"
}
launch() {
  run=$((run + 1))
  export E2E_EDITOR_SAYS="$E2E_WORK/says-$run"
  : >"$E2E_EDITOR_SAYS"
  : >"$E2E_WORK/player.log"
  chmod 666 "$E2E_WORK/player.log"
  # A session of its own: the program, its players and whatever traces them end together.
  setsid "${as_user[@]}" "$@" >"$E2E_WORK/app.log" 2>&1 &
  E2E_APP_PID=$!
  E2E_PIDS+=("$E2E_APP_PID")
}
# answer_box: Return to every box of the program's, until the editor has started.
answer_box() {
  local window
  for window in $(x_search --onlyvisible --name '^Emblemora$'); do
    timeout 5 xdotool windowfocus --sync "$window" key Return 2>/dev/null || true
  done
  e2e_editor_started
}
# killed_at CALLS[:when=N] PATH [ARGS...]: the program under strace, killed at its first (Nth) of
# CALLS on PATH.
killed_at() {
  local calls="${1%%:*}" step="" path="$2"
  [ "$calls" = "$1" ] || step=":${1#*:}"
  shift 2
  start strace -f -qq -o /dev/null -P "$path" -e trace="$calls" -e inject="$calls:signal=SIGKILL$step" "$E2E_APP/emblemora" "$@"
  traced="$(pgrep -P "$E2E_APP_PID" -x emblemora)" || fail "no program under strace"
}
# kill_at_next CALLS: strace joins the running program and kills it at its next of CALLS (the save
# comes next; a rename's new name is not one strace's path filter sees).
kill_at_next() {
  strace -f -qq -o /dev/null -p "$E2E_APP_PID" -e trace="$1" -e inject="$1":signal=SIGKILL &
  E2E_PIDS+=($!)
  traced="$E2E_APP_PID"
  attached() { ! grep -q '^TracerPid:[[:space:]]*0$' "/proc/$traced/status"; }
  wait_for 20 attached || fail "strace did not join the program"
}
stop() { kill -- -"$E2E_APP_PID" 2>/dev/null || true; wait "$E2E_APP_PID" 2>/dev/null || true; }
gone() { ! kill -0 "$traced" 2>/dev/null; }
say() { printf 'FSCommand\t%s\t%s\n' "$1" "$2" >>"$E2E_EDITOR_SAYS"; }
holds() { cmp -s "$1" <(printf '%s' "$2"); }
kept_aside_lines() { cat "$E2E_APP/Error.log" 2>/dev/null | grep -c "What it held before that save is kept in" || true; }
restored_lines() { cat "$E2E_APP/Error.log" 2>/dev/null | grep -c "was cut short; its previous content was put back" || true; }
leftovers() { ls -A "$1" | grep '^\.emblemora-' || true; }
# project PATH: the old project, the current user's own.
project() { printf '%s' "$old" >"$1"; chown "${owner}" "$1"; }

# save_killed_at CALLS PATH [NEW]: a save of PATH (with NEW, by default $new) dies at CALLS; the file
# is left as the kill left it.
save_killed_at() {
  killed_at "$1" "$2"
  say "show save" "$2$ae${3:-$new}"
  wait_for 30 gone || fail "$user: the save was not killed at $1"
  stop
}

for user in root nobody; do
  owner="$user"
  as_user=()
  [ "$user" = nobody ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  projects="$E2E_WORK/$user-projects"
  mkdir -p "$projects" "$E2E_WORK/$user-data"
  chmod 700 "$E2E_WORK/$user-data"  # the user's alone, or it is not used
  chown "$owner" "$projects" "$E2E_WORK/$user-data"
  export XDG_DATA_HOME="$E2E_WORK/$user-data"
  kept="$XDG_DATA_HOME/Emblemora/saves"

  # A project with a second name is written in place; killed at its truncation, it holds the new
  # bytes followed by the old tail, and its old bytes lie in a complete copy that names it.
  linked="$projects/linked.kvp"
  project "$linked"
  ln "$linked" "$projects/second-name.kvp"
  save_killed_at ftruncate "$linked"
  holds "$linked" "$old" && fail "$user: the kill came before the project was written"
  ls -A "$kept" | grep -q 'linked\.kvp\.old$' || fail "$user: no complete copy naming the project: $(ls -A "$kept")"
  logged=$(restored_lines)
  start "$E2E_APP/emblemora"
  holds "$linked" "$old" || fail "$user: the start did not put the old bytes back: $(head -c 80 "$linked")"
  [ "$(restored_lines)" -gt "$logged" ] || fail "$user: Error.log does not say so: $(cat "$E2E_APP/Error.log")"
  grep -qF "$linked" "$E2E_APP/Error.log" || fail "$user: Error.log does not name the project"
  [ -z "$(ls -A "$kept")" ] || fail "$user: the copy stayed: $(ls -A "$kept")"
  [ "$(stat -c %h "$linked")" = 2 ] || fail "$user: the project lost its second name"
  stop
  passed=$((passed + 1))

  # A save that had finished, killed before its copy was dropped, then an edit in place: the start
  # keeps the edit, and tells in a box and Error.log where the old bytes are kept instead.
  save_killed_at fsync "$linked"
  holds "$linked" "$new" || fail "$user: the kill came before the save had written: $(head -c 80 "$linked")"
  printf '<!-- edited -->' >>"$linked"
  logged=$(kept_aside_lines)
  launch "$E2E_APP/emblemora"
  told() { [ "$(kept_aside_lines)" -gt "$logged" ]; }
  wait_for 60 told || fail "$user: Error.log does not say where the old bytes are: $(cat "$E2E_APP/Error.log")"
  # The box that says so holds the start up (the splash bears the same caption, and takes no key).
  wait_for 60 answer_box || fail "$user: the program did not go on after the box"
  holds "$linked" "$new<!-- edited -->" || fail "$user: the start undid the edit: $(head -c 80 "$linked")"
  holds "$kept/linked (before an unfinished save).kvp" "$old" || fail "$user: the old bytes were not kept aside"
  [ "$(ls -A "$kept")" = "linked (before an unfinished save).kvp" ] || fail "$user: the copy stayed: $(ls -A "$kept")"
  rm "$kept/linked (before an unfinished save).kvp"
  stop
  project "$linked"
  passed=$((passed + 1))

  # No data folder of the user's own: the copy lies beside the project; opening it puts it back.
  XDG_DATA_HOME=/proc/no-data-folder save_killed_at ftruncate "$linked"
  [ -n "$(leftovers "$projects")" ] || fail "$user: no copy beside the project"
  logged=$(restored_lines)
  XDG_DATA_HOME=/proc/no-data-folder start "$E2E_APP/emblemora" "$linked"
  wait_for 20 grep -qxF "SetVariable	argsVB	$linked${ae}null" "$E2E_WORK/player.log" || fail "$user: the project was not opened"
  holds "$linked" "$old" || fail "$user: the open did not put the old bytes back"
  [ "$(restored_lines)" -gt "$logged" ] || fail "$user: Error.log does not say the open put them back"
  [ -z "$(leftovers "$projects")" ] || fail "$user: left beside the project: $(leftovers "$projects")"
  stop
  passed=$((passed + 1))

  # A plain project is renamed into place: killed at the rename, it is whole and its twin lies
  # beside it, which the next save in the folder removes.
  plain="$projects/plain.kvp"
  project "$plain"
  start "$E2E_APP/emblemora"
  kill_at_next rename,renameat,renameat2
  say "show save" "$plain$ae$new"
  wait_for 30 gone || fail "$user: the save was not killed at its rename"
  stop
  holds "$plain" "$old" || fail "$user: the project is not whole after a kill at the rename"
  leftovers "$projects" | grep -q '\.new$' || fail "$user: no twin beside the project (was the kill at the rename?)"
  start "$E2E_APP/emblemora"
  say "show save" "$projects/other.kvp$ae$new"
  wait_for 20 holds "$projects/other.kvp" "$new" || fail "$user: the next save was not written"
  [ -z "$(leftovers "$projects")" ] || fail "$user: the next save left the twin: $(leftovers "$projects")"
  stop
  passed=$((passed + 1))

  # A folder that takes no new file, the project in it writable: the user's own folder made
  # read-only (nobody), a read-only mount with the project on a writable mount of its own (root).
  # Killed mid-write the project gets its old bytes back at the next start; saved, it holds the new.
  locked="$E2E_WORK/$user-locked"
  mkdir -p "$locked"
  chown "$owner" "$locked"
  project "$locked/logo.kvp"
  if [ "$user" = nobody ]; then
    chmod 555 "$locked"
  else
    as_user=(unshare -m --propagation private sh -c \
      'mount --bind "$0/logo.kvp" "$0/logo.kvp" && mount --rbind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$locked")
  fi
  save_killed_at write:when=2 "$locked/logo.kvp" "<logo>$(head -c 200000 /dev/zero | tr '\0' n)</logo>"
  holds "$locked/logo.kvp" "$old" && fail "$user: the kill came before the read-only folder's project was written"
  start "$E2E_APP/emblemora"
  holds "$locked/logo.kvp" "$old" || fail "$user: the start did not put the read-only folder's project back"
  say "show save" "$locked/logo.kvp$ae$new"
  wait_for 20 holds "$locked/logo.kvp" "$new" || fail "$user: the project in a read-only folder was not saved: $(cat "$E2E_APP/Error.log")"
  [ "$(ls -A "$locked")" = logo.kvp ] || fail "$user: the read-only folder holds $(ls -A "$locked")"
  [ -z "$(ls -A "$kept")" ] || fail "$user: left in the data folder: $(ls -A "$kept")"
  stop
  chmod 755 "$locked"
  as_user=()
  passed=$((passed + 1))
done

# A project named relative to a start folder deeper than PATH_MAX saves where it lies.
mkdir -p "$E2E_WORK/deep"
cd "$E2E_WORK/deep"
level="$(head -c 200 /dev/zero | tr '\0' d)"
for step in $(seq 24); do mkdir "$level" && cd "$level"; done
printf '%s' "$old" >logo.kvp
start "$E2E_APP/emblemora" logo.kvp
wait_for 20 grep -qxF "SetVariable	argsVB	logo.kvp${ae}null" "$E2E_WORK/player.log" ||
  fail "the deep project was not opened by its relative path: $(grep argsVB "$E2E_WORK/player.log" | cut -c 1-120)"
say "show save" "logo.kvp$ae$new"
wait_for 20 holds logo.kvp "$new" || fail "the deep project was not saved: $(tail -n 5 "$E2E_APP/Error.log")"
stop
cd "$E2E_WORK"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
