#!/usr/bin/env bash
# How much processor time the real program takes while a printer publish waits: the busy window is
# up, the print step's timer ticks every 10 ms, and the editor never reports. Runs the program under
# Xvfb against a private CUPS server with the shipped virtual printer, starts a PNG publish and
# prints the program's CPU seconds per wall second over the measured span.
# Usage: bench/publish_wait_cpu.sh BUILD_DIR [SECONDS]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-10}"
if [ -z "${EMBLEMORA_SPOOL_DIR:-}" ]; then
  exec "$source_dir/tests/qt/under_private_cupsd" --installer "$build/tree/Emblemora/EmblemoraPrinter" \
    "$0" "$build" "$seconds"
fi

. "$source_dir/tests/e2e/real_program.sh"
. "$source_dir/tests/e2e/publish_steps.sh"
e2e_start_xvfb
e2e_copy_tree "$build/tree"
# The busy window plays its movie as in an installed tree (without one it would draw a busy bar).
touch "$E2E_APP/wait.swf"
export E2E_EDITOR_SAYS="$E2E_WORK/editor-says" E2E_EDITOR_NEVER_PRINTS=1
: >"$E2E_EDITOR_SAYS"
export SCRIPTED_PLAYER_SCRIPT="$source_dir/tests/e2e/printing_editor.sh"

e2e_start_program "$source_dir/tests/qt/scripted_player"
wait_for 30 e2e_main_window || fail "no main window"
E2E_MAIN="$(e2e_main_window)"
e2e_wait_editor_started
start_publish "$E2E_WORK/logo.png" 360 1140
wait_for 20 grep -qxF "SetVariable	commandVB	png" "$E2E_WORK/player.log" || fail "the editor was not asked to print"
sleep 1  # the dialogs settle; from here on only the timer runs

# utime + stime of the program, in seconds.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.3f", ($12 + $13) / hz }' "/proc/$E2E_APP_PID/stat"
}
echo "program process $E2E_APP_PID, measured for $seconds s" >&2
before="$(cpu_seconds)"; started="$(date +%s.%N)"
sleep "$seconds"
after="$(cpu_seconds)"; ended="$(date +%s.%N)"
kill -0 "$E2E_APP_PID" || fail "the program ended while the publish waited"
awk -v c="$after" -v b="$before" -v e="$ended" -v s="$started" \
  'BEGIN { printf "program CPU while the publish waits: %.4f s per wall second (%.2f%% of a core)\n", (c - b) / (e - s), 100 * (c - b) / (e - s) }'
