# An editor for tests that drive the real program by hand, sourced by the scripted player: it logs
# what the host writes and sends the host every line appended to $E2E_EDITOR_SAYS, as it comes.
tail -n +1 -s 0.2 -f "$E2E_EDITOR_SAYS" &
says_pid=$!
trap 'kill "$says_pid" 2>/dev/null' EXIT
while IFS= read -r line; do log_line "$line"; done
