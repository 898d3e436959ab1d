# The editor movie of the publish tests, sourced by the scripted player once the editor has loaded.
# Each line written to $E2E_EDITOR_FIFO is sent to the host as it stands (an FSCommand line). When the
# host asks the editor to publish a picture (a format word as commandVB), the editor has the bitmap
# movie answer with the line the test left in $E2E_BITMAP_ANSWER.
exec 6<> "$E2E_EDITOR_FIFO"
while IFS= read -r request <&6; do printf '%s\n' "$request"; done &
relay_pid=$!
# The fifo never ends by itself: the relay goes when the host closes the editor's input.
trap 'kill "$relay_pid" 2>/dev/null' EXIT
while IFS= read -r line; do
  log_line "$line"
  case "$line" in
    "SetVariable	commandVB	"jpg|"SetVariable	commandVB	"png|"SetVariable	commandVB	"gif|\
    "SetVariable	commandVB	"tiff|"SetVariable	commandVB	"bmp)
      cat "$E2E_BITMAP_ANSWER" > "$E2E_BITMAP_FIFO"
      ;;
  esac
done
