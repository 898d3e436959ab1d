#!/usr/bin/env bash
# The user's lpoptions when a run is killed at each step of a publish's change and of its giving back
# (strace ends it on entry to the chosen system call, which so never runs): the next start gives back
# the user's own bytes, mode and names, and leaves nothing of the program's beside them. Ended after
# the file was emptied (a file with a second name is written in place), or after the new bytes were
# written but before the record said so, the file is still taken for the program's own change.
# Usage: lpoptions_kill_points_test.sh LPOPTIONS_CHANGE
set -uo pipefail
change="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../tools/checks.sh"
command -v strace >/dev/null || { echo "FAIL: no strace (package strace)"; exit 1; }

export HOME="$work/home" XDG_DATA_HOME="$work/data"
options="$HOME/.cups/lpoptions"
own=$'# mine\nDest Plotter sides=two-sided-long-edge\n\nDefault Plotter\n'
virtual=$'Default Emblemora\nDest Emblemora media=iso_a3_297x420mm\n'

# kill_point WHAT NAMES CALL WHEN [PATH]: a publish killed on entry to the WHEN-th CALL (touching PATH
# only, when given), the user's file having NAMES (1, or 2: a second name), then a start.
kill_point() {
  local what="$1" names="$2" call="$3" when="$4" path="${5:-}"
  rm -rf "$HOME" "$XDG_DATA_HOME" "$work/second"
  mkdir -p "$HOME/.cups" "$XDG_DATA_HOME"
  printf '%s' "$own" >"$options"
  chmod 640 "$options"
  [ "$names" = 2 ] && ln "$options" "$work/second"
  local only=()
  [ -n "$path" ] && only=(-P "$path")
  (strace -f -qq -o /dev/null "${only[@]}" -e trace="$call" -e inject="$call:signal=KILL:when=$when" \
    "$change" publish "$virtual") 2>/dev/null
  check "$what: the run is killed there" test $? = 137
  "$change" start
  check "$what: the next start goes well" test $? = 0
  check "$what: the user's bytes are back" test "$(cat "$options"; echo .)" = "$own."
  check "$what: with their mode" test "$(stat -c %a "$options")" = 640
  if [ "$names" = 2 ]; then
    check "$what: under both names" test "$options" -ef "$work/second"
  fi
  check "$what: nothing of the program's is left beside it" test "$(ls -A "$HOME/.cups")" = lpoptions
  check "$what: no record is left" test "$(ls -A "$XDG_DATA_HOME/Emblemora" | grep -v '\.lock$')" = ""
}

# A file of one name is replaced by renaming a twin over it; the record is renamed into place too:
# the 1st rename records the change, the 2nd puts the new bytes in, the 3rd notes them written, the
# 4th records the giving back and the 5th puts the user's bytes back.
for when in 1 2 3 4 5; do kill_point "one name, rename $when" 1 rename "$when"; done
# A file of two names is written in place: emptied, then written.
kill_point "two names, emptied for the change" 2 write 1 "$options"
kill_point "two names, written but not yet noted" 2 rename 2
kill_point "two names, emptied for the giving back" 2 write 2 "$options"

checks_done
