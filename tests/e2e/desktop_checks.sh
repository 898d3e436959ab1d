# Checks of the tests of the editor's window on a desktop, for scripts to source after real_program.sh
# once window_id names the program's main window: where a window lies, what a part of the main window
# shows.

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

# share WIDTHxHEIGHT+X+Y: the part of that area of the main window (in per cent) that shows $colour
# (RRGGBB).
share() {
  local left top
  read -r left top < <(xwininfo -id "$window_id" |
    awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  local w="${1%%x*}" rest="${1#*x}"
  local h="${rest%%+*}" x="${rest#*+}"
  local y="${x#*+}"; x="${x%%+*}"
  import -window root -crop "${w}x${h}+$((left + x))+$((top + y))" +repage "$E2E_WORK/area.png"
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
