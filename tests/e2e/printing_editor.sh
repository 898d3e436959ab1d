# The editor of the printer publish test, sourced by the scripted player. On a format's command word
# it prints the page $E2E_PRINT_PAGE (PostScript or PDF) to the default printer with lp and at once
# reports "convertdata" with the logo's size (what $E2E_PRINT_PAGE.size holds, else $E2E_CONVERTDATA,
# else 600 by 400; the job may still be in the queue then); on "dovector"
# it reports "vectoreps".
# Lines appended to $E2E_EDITOR_SAYS are sent to the host as they come (the test's own requests).
# With E2E_EDITOR_NEVER_PRINTS set it answers no command word: the publish waits for good. Where
# $E2E_PRINT_PAGE.before exists, the shell runs it before each print (what happens while it prints).
# With E2E_EDITOR_PRINTS_AFTER set it prints only once that file exists (the test's word to print).
tail -n +1 -s 0.2 -f "$E2E_EDITOR_SAYS" &
says_pid=$!
trap 'kill "$says_pid" 2>/dev/null' EXIT
print_page() {
  if [ -n "${E2E_EDITOR_PRINTS_AFTER:-}" ]; then
    # The word, or the end of the program that plays the editor (a test that failed meanwhile).
    while [ ! -e "$E2E_EDITOR_PRINTS_AFTER" ] && kill -0 "$PPID" 2>/dev/null; do sleep 0.1; done
  fi
  lp "$E2E_PRINT_PAGE" >>"$log" 2>&1
}
while IFS= read -r line; do
  log_line "$line"
  [ -n "${E2E_EDITOR_NEVER_PRINTS:-}" ] && continue
  case "$line" in
    "SetVariable	commandVB	dovector")
      print_page
      printf 'FSCommand\tvectoreps\t\n' ;;
    "SetVariable	commandVB	"png | "SetVariable	commandVB	"jpg | "SetVariable	commandVB	"gif | \
    "SetVariable	commandVB	"tiff | "SetVariable	commandVB	"pdf | "SetVariable	commandVB	"bmp)
      [ -f "$E2E_PRINT_PAGE.before" ] && sh "$E2E_PRINT_PAGE.before" >>"$log" 2>&1
      print_page
      size="${E2E_CONVERTDATA:-600æ400}"
      [ -f "$E2E_PRINT_PAGE.size" ] && size="$(cat "$E2E_PRINT_PAGE.size")"
      printf 'FSCommand\tconvertdata\t%s\n' "$size" ;;
  esac
done
