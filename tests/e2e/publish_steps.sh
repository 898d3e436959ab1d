# Steps that drive the publish dialog of the real program, for bash scripts that have sourced
# real_program.sh and started the program with printing_editor.sh as the editor. Sets nothing itself;
# needs E2E_EDITOR_SAYS (the editor's extra lines) and E2E_MAIN (the main window's id).

# say COMMAND [ARGUMENTS]: the editor sends an FSCommand.
say() { printf 'FSCommand\t%s\t%s\n' "$1" "${2:-}" >>"$E2E_EDITOR_SAYS"; }

# window_captioned_as_main_but WINDOW...: the program's first visible window captioned as the main
# window that is none of the windows named.
window_captioned_as_main_but() {
  local window
  for window in $(x_search --onlyvisible --name '^Emblemora  $'); do
    [[ " $* " == *" $window "* ]] || { echo "$window"; return 0; }
  done
  return 1
}
# The program's other visible window captioned as the main window: the publish dialog or an alert.
other_window() { window_captioned_as_main_but "$E2E_MAIN"; }
# The window other than the main window and the publish dialog that bears their caption: a question
# (whether to replace a file).
question() { window_captioned_as_main_but "$E2E_MAIN" "${PUBLISH_DIALOG:-}"; }
# The standard message box bears the program's name alone.
message_box() { x_search --onlyvisible --name '^Emblemora$' | head -n1 | grep .; }
# shown WINDOW: the window is on the screen.
shown() { x_search --onlyvisible --name '^Emblemora  $' | grep -qx "$1"; }
hidden() { ! shown "$1"; }
# focus WINDOW: gives it the keyboard, once the server shows it.
focus() { wait_for 10 xdotool windowfocus --sync "$1" || fail "window $1 could not take the focus"; }
save_dialog() { x_search --onlyvisible --name '^Save File As$' | head -n1 | grep .; }
# has_keyboard WINDOW NAME: the keyboard's focus is on WINDOW, still the window named NAME.
has_keyboard() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}
# type_into WINDOW NAME TEXT: gives the file dialog WINDOW (named NAME) the keyboard, waits until it
# has it, then types TEXT into its field and presses Return. Typed as it stands, each folder on the
# way would open the field's list of matching names: that list takes the keyboard while it is open,
# keys still queued when it closes are lost with it, and the folders matched on the way stay selected
# in the dialog, so that Return opens a folder instead of taking the name. So TEXT is typed behind a
# "#" that no name in the dialog's folder starts with, and the "#" is removed last: nothing matches
# until the whole of TEXT stands in the field.
type_into() {
  focus "$1"
  wait_for 10 has_keyboard "$1" "$2" || fail "the dialog \"$2\" did not take the keyboard"
  xdotool type --delay 5 "#$3"
  xdotool key Home Delete
  wait_for 10 has_keyboard "$1" "$2" || fail "the dialog \"$2\" lost the keyboard while $3 was typed"
  xdotool key Return
}

# click_at WINDOW LEFT TOP: clicks a control of a form at its place in twips (15 to a pixel).
click_at() { xdotool mousemove --window "$1" $(($2 / 15 + 6)) $(($3 / 15 + 8)) click 1; sleep 0.2; }

# open_publish PATH [OPTION_LEFT OPTION_TOP]...: opens the publish dialog, clicks the options, presses
# Publish and answers the file dialog with PATH. Sets PUBLISH_DIALOG to the dialog's window.
# Twips of the options: PNG 360,1140; PDF 360,1590; JPG 1500,1140; GIF 1500,1590; TIFF 2640,1140;
# Vector EPS 360,2040; Full 4200,1140; Thumbnail 4200,1590; Quarter 4200,2040. The dialog first opens
# with JPG and Full Size selected.
open_publish() {
  local path="$1"; shift
  say "show publish"
  wait_for 20 other_window || fail "no publish dialog for $path"
  PUBLISH_DIALOG="$(other_window)"
  focus "$PUBLISH_DIALOG"
  while [ "$#" -ge 2 ]; do click_at "$PUBLISH_DIALOG" "$1" "$2"; shift 2; done
  click_at "$PUBLISH_DIALOG" 2040 4200  # Publish
  wait_for 20 save_dialog || fail "no \"Save File As\" dialog for $path"
  type_into "$(save_dialog)" "Save File As" "$path"
}

# start_publish PATH [OPTION_LEFT OPTION_TOP]...: open_publish, then the publish runs.
start_publish() {
  open_publish "$@"
  # The dialog hides while the publish runs: only then is the next such window the message.
  wait_for 20 hidden "$PUBLISH_DIALOG" || fail "the publish dialog stayed for $1"
}

# dismiss_message WHAT: waits for the message that ends a publish and answers it.
dismiss_message() {
  wait_for 90 other_window || fail "no message after $1"
  local alert; alert="$(other_window)"
  focus "$alert"
  xdotool key Return
  wait_for 20 hidden "$alert" || fail "the message after $1 stayed"
}
