# Shared steps of the tests that drive the real program over the player protocol, for bash scripts
# to source: a work folder, a private X server, a copy of the assembled tree and the program in it.
# After e2e_start_program, the scripted player logs every line the host writes to "$E2E_WORK/player.log"
# and, for the editor movie, runs the script named by SCRIPTED_PLAYER_SCRIPT (see scripted_player).
set -euo pipefail

E2E_WORK="$(mktemp -d)"
E2E_PIDS=()
# Folders of the test's own for what the program and the toolkits keep in the user's home (the
# program's data and saves, settings, caches, the runtime folder): tests running side by side share
# nothing through it. Under a private CUPS server HOME is the test's own as well.
export XDG_DATA_HOME="$E2E_WORK/home/data" XDG_CONFIG_HOME="$E2E_WORK/home/config" \
  XDG_CACHE_HOME="$E2E_WORK/home/cache" XDG_RUNTIME_DIR="$E2E_WORK/home/runtime"
mkdir -p -m 700 "$E2E_WORK/home" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
# A process asked to end has ended: it is gone, or a zombie waiting for its parent.
e2e_ended() { case "$(ps -o stat= -p "$1" 2>/dev/null)" in "" | Z*) return 0 ;; esac; return 1; }
# The processes end in the reverse order of their start, as a desktop session ends: the program while
# its window manager and X server still run, the X server last. One still there after a minute is
# named and killed; if that is the program, the test fails (it would otherwise hang here until its
# time limit and say nothing).
e2e_cleanup() {
  local i pid stuck=""
  for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
    pid="${E2E_PIDS[i]}"
    kill "$pid" 2>/dev/null || true
    if ! wait_for 60 e2e_ended "$pid"; then
      echo "still running a minute after SIGTERM: $(ps -o pid=,stat=,wchan:24=,args= -p "$pid")"
      [ "$pid" = "${E2E_APP_PID:-}" ] && stuck=yes
      kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$E2E_WORK"
  [ -z "$stuck" ] || { echo "FAIL: the program did not end on SIGTERM"; exit 1; }
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$E2E_WORK/app.log" ] && sed 's/^/  program: /' "$E2E_WORK/app.log"
  [ -f "$E2E_WORK/player.log" ] && sed 's/^/  player: /' "$E2E_WORK/player.log" | tail -n 40
  exit 1
}

# wait_for SECONDS COMMAND...: retries the command every 0.2 s until it succeeds.
wait_for() {
  local tries=$(($1 * 5)); shift
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

# x_search ARGS...: the windows `xdotool search ARGS` finds. xdotool ends on X's BadWindow error when
# a window it walks past is destroyed meanwhile (a box closing, a program ending): it is asked again.
x_search() {
  local errors="$E2E_WORK/x-search.$BASHPID" found status
  for _ in $(seq 10); do
    found="$(xdotool search "$@" 2>"$errors")" && status=0 || status=$?
    if [ "$status" -eq 0 ] || ! grep -q "^X Error of failed request" "$errors"; then
      rm -f "$errors"
      [ -z "$found" ] || printf '%s\n' "$found"
      return "$status"
    fi
  done
  echo "xdotool search $*: $(head -n1 "$errors") in each of 10 tries" >&2
  rm -f "$errors"
  return 1
}

# e2e_start_xvfb: a private X server on a display number it chooses itself; exports DISPLAY.
e2e_start_xvfb() {
  exec 3<> <(:)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$E2E_WORK/xvfb.log" 2>&1 3>"$E2E_WORK/display" &
  E2E_PIDS+=($!)
  wait_for 30 test -s "$E2E_WORK/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$E2E_WORK/display")"
}

# e2e_copy_tree TREE_DIR: a private copy of the program tree with stand-ins for the two movies.
# Sets E2E_TREE (the root of strBasePath) and E2E_APP (the program folder).
e2e_copy_tree() {
  cp -r "$1" "$E2E_WORK/tree"
  E2E_TREE="$E2E_WORK/tree"
  E2E_APP="$E2E_TREE/Emblemora"
  touch "$E2E_TREE/flash/LogoMain.swf" "$E2E_TREE/flash/DrawBitmap.swf"
  [ -x "$E2E_APP/emblemora" ] || fail "no program in the tree: $E2E_APP/emblemora"
}

# e2e_start_program PLAYER [ARGS...]: starts the program of the copied tree with the scripted player.
# Sets E2E_APP_PID.
e2e_start_program() {
  local player="$1"; shift
  export EMBLEMORA_PLAYER="$player $E2E_WORK/player.log"
  export QT_QPA_PLATFORM=xcb
  "$E2E_APP/emblemora" "$@" >"$E2E_WORK/app.log" 2>&1 &
  E2E_APP_PID=$!
  E2E_PIDS+=("$E2E_APP_PID")
}

# e2e_main_window: the id of the program's visible main window.
e2e_main_window() { x_search --onlyvisible --name '^Emblemora  $' | head -n1; }

# e2e_editor_started: the host has handled the scripted editor's start-up reports, which the scripted
# player follows with a request answered through the bitmap movie; e2e_wait_editor_started waits for it.
e2e_editor_started() {
  grep -qF "CallFunction	<invoke name='receiveBgName'><arguments><string>started</string>" "$E2E_WORK/player.log"
}
e2e_wait_editor_started() { wait_for 60 e2e_editor_started || fail "the host did not handle the editor's start-up"; }

# e2e_start_wm NAME: runs the window manager NAME ("none" for none) on the private X server and waits
# until it manages the screen (it names its check window on the root window).
e2e_start_wm() {
  [ "${1:-none}" = none ] && return 0
  command -v "$1" >/dev/null || fail "no window manager \"$1\" on this machine"
  local command=("$1")
  if [ "$1" = mutter ]; then
    # GNOME's window manager in its X11 mode, on a session bus of its own.
    eval "$(dbus-launch --sh-syntax)"
    E2E_PIDS+=("$DBUS_SESSION_BUS_PID")
    command=(mutter --x11 --replace)
  fi
  XDG_CONFIG_HOME="$E2E_WORK/wm-config" XDG_CACHE_HOME="$E2E_WORK/wm-cache" "${command[@]}" >"$E2E_WORK/wm.log" 2>&1 &
  E2E_PIDS+=($!)
  wait_for 20 e2e_wm_ready || fail "the window manager $1 did not start: $(cat "$E2E_WORK/wm.log")"
}
e2e_wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id # 0x'; }
