# The desktops of the tests of the editor's window, and their checks, for scripts to source after
# real_program.sh. The checks need window_id to name the program's main window: where a window lies,
# what a part of the main window shows.

# start_desktop WM: a private X display with the window manager WM ("none" for none), or a Wayland
# desktop and its XWayland display: "weston", or "gnome-wayland" (GNOME's mutter on a virtual
# monitor, with no input devices: for tests that only look). Exports DISPLAY. Weston runs in a
# window of a private X display of its own, which takes the user's keys and pointer (see user) and
# hands them on as a Wayland desktop's input does.
start_desktop() {
  case "$1" in
    weston) start_weston ;;
    gnome-wayland) start_gnome_wayland ;;
    *)
      e2e_start_xvfb
      e2e_start_wm "$1"
      ;;
  esac
}

# wayland_runtime: a Wayland session; the desktop and its clients share the test's runtime folder.
wayland_runtime() { export XDG_SESSION_TYPE=wayland; }

# xwayland_display NAME LOG WORDS: waits until the desktop NAME says in LOG "WORDS :N", its XWayland's
# display, and exports it as DISPLAY, with its Wayland display.
xwayland_display() {
  wait_for 30 grep -q "$3" "$2" || fail "$1 offered no X display: $(cat "$2")"
  export WAYLAND_DISPLAY=wayland-e2e
  DISPLAY="$(sed -n "s/.*$3 \(:[0-9]*\).*/\1/p" "$2" | head -n1)"
  export DISPLAY
}

start_weston() {
  e2e_start_xvfb
  USER_DISPLAY="$DISPLAY"
  wayland_runtime
  weston --backend=x11-backend.so --width=1280 --height=1024 --xwayland --socket=wayland-e2e \
    >"$E2E_WORK/weston.log" 2>&1 &
  E2E_PIDS+=($!)
  xwayland_display weston "$E2E_WORK/weston.log" "xserver listening on display"
}

start_gnome_wayland() {
  wayland_runtime
  eval "$(dbus-launch --sh-syntax)"
  E2E_PIDS+=("$DBUS_SESSION_BUS_PID")
  XDG_CONFIG_HOME="$E2E_WORK/wm-config" mutter --wayland --headless --virtual-monitor 1280x1024 \
    --wayland-display=wayland-e2e >"$E2E_WORK/wm.log" 2>&1 &
  E2E_PIDS+=($!)
  xwayland_display mutter "$E2E_WORK/wm.log" "Using public X11 display"
  # Its XWayland lets in only the clients that show the key it keeps in the runtime folder.
  XAUTHORITY="$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)"
  export XAUTHORITY
  READ_WINDOW=1  # its XWayland has no screen of its own to read
  wait_for 30 xdpyinfo || fail "no X server on mutter's display $DISPLAY: $(cat "$E2E_WORK/wm.log")"
}

# user ARGS...: xdotool's keys and pointer as the user's (weston's input display, where it runs).
user() { DISPLAY="${USER_DISPLAY:-$DISPLAY}" xdotool "$@"; }

# inside_main_window WINDOW: the window lies inside the main window (not on the desktop).
inside_main_window() {
  local window="$1" parent
  for _ in $(seq 10); do
    parent="$(xwininfo -children -id "$window" | awk '/Parent window id/{print $4}')"
    [ -n "$parent" ] && [ "$((parent))" -ne 0 ] || return 1  # the root window has none
    [ "$((parent))" -eq "$((window_id))" ] && return 0
    window="$parent"
  done
  return 1
}

# keyboard_in_main_window: the X keyboard focus lies on the main window or a window inside it.
# (xdotool waits without end when the focus lies with the pointer's window: it is given a bound.)
keyboard_in_main_window() {
  local focus
  focus="$(timeout 5 xdotool getwindowfocus -f)" || return 1
  [ "$((focus))" -eq "$((window_id))" ] || inside_main_window "$focus"
}

# share WIDTHxHEIGHT+X+Y: the part of that area of the main window (in per cent) that shows $colour
# (RRGGBB). Read from the screen, or from the window itself (what was drawn into it) where
# READ_WINDOW is set.
share() {
  local w="${1%%x*}" rest="${1#*x}"
  local h="${rest%%+*}" x="${rest#*+}"
  local y="${x#*+}"; x="${x%%+*}"
  if [ -n "${READ_WINDOW:-}" ]; then
    import -window "$window_id" -crop "${w}x${h}+$x+$y" +repage "$E2E_WORK/area.png"
  else
    local left top
    read -r left top < <(xwininfo -id "$window_id" |
      awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
    import -window root -crop "${w}x${h}+$((left + x))+$((top + y))" +repage "$E2E_WORK/area.png"
  fi
  convert "$E2E_WORK/area.png" -fuzz 3% -fill black +opaque "#$colour" -fill white -opaque "#$colour" \
    -format '%[fx:round(100*mean)]' info:
}

# wait_for_share AREA LEAST: waits (15 s at most) until at least LEAST per cent of the area shows the
# colour.
wait_for_share() {
  local tries=75
  until [ "$(share "$1")" -ge "$2" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

# check_share AREA LEAST MOST WHAT: LEAST to MOST per cent of the area shows the colour now.
check_share() {
  local got
  got="$(share "$1")"
  echo "$4: $got% of $1 shows the colour $colour"
  [ "$got" -ge "$2" ] && [ "$got" -le "$3" ] || fail "$4: $got% of $1, expected $2..$3%"
  passed=$((passed + 1))
}
