#!/usr/bin/env bash
# The user's files as the real program writes them for its editor: a project saved through a
# symbolic link lands in the link's target with its private mode kept and its bytes in the encoding
# the editor's text declares; a path holding a NUL writes nothing; a template list is stored as the
# UTF-8 it is, and one XML cannot hold leaves the old list in place; a link another user planted in a
# shared folder is not followed.
# Usage: saved_files_test.sh TREE_DIR SCRIPTED_PLAYER
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/real_program.sh"
tree="$1"
player="$2"

e2e_start_xvfb
e2e_copy_tree "$tree"
export E2E_EDITOR_SAYS="$E2E_WORK/editor-says"
: >"$E2E_EDITOR_SAYS"
export SCRIPTED_PLAYER_SCRIPT="$here/relaying_editor.sh"
e2e_start_program "$player"
wait_for 60 e2e_main_window || fail "no main window"
e2e_wait_editor_started

ae=$'\xc3\xa6'
say() { printf 'FSCommand\t%s\t%s\n' "$1" "$2" >>"$E2E_EDITOR_SAYS"; }
bytes_are() { cmp -s "$1" <(printf "$2"); }
passed=0

# A private project reached through a link, saved with an ISO-8859-1 text holding a comment.
projects="$E2E_WORK/projects"
mkdir -p "$projects/real"
printf 'old' >"$projects/real/logo.kvp"
chmod 600 "$projects/real/logo.kvp"
ln -s real/logo.kvp "$projects/link.kvp"
say "show save" "$projects/link.kvp$ae<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- editor --><logo>Caf"$'\xc3\xa9'" &#321;</logo>"
expected='<?xml version="1.0" encoding="ISO-8859-1"?><!-- editor --><logo>Caf\xe9 &#321;</logo>'
wait_for 20 bytes_are "$projects/real/logo.kvp" "$expected" ||
  fail "the link's target holds: $(od -c "$projects/real/logo.kvp" | head -n 3)"
[ -L "$projects/link.kvp" ] || fail "the link was replaced by a file"
[ "$(stat -c %a "$projects/real/logo.kvp")" = 600 ] || fail "the project's mode is $(stat -c %a "$projects/real/logo.kvp")"
passed=$((passed + 1))

# A path cut short at a NUL would name the user's notes: nothing is written, nothing deleted.
printf 'my notes' >"$projects/notes.txt"
printf 'FSCommand\tshow save\t%s\0.kvp%s<logo/>\n' "$projects/notes.txt" "$ae" >>"$E2E_EDITOR_SAYS"
say "show save" "$projects/after.kvp$ae<logo/>"  # the next request shows the first was handled
wait_for 20 test -s "$projects/after.kvp" || fail "the save after the NUL path was not written"
bytes_are "$projects/notes.txt" 'my notes' || fail "the notes were changed: $(cat "$projects/notes.txt" 2>&1)"
grep -q 'frmMain\\SaveIt' "$E2E_APP/Error.log" || fail "the refused save was not logged: $(cat "$E2E_APP/Error.log" 2>&1)"
[ -z "$(ls "$projects" | grep -v -x -e real -e link.kvp -e notes.txt -e after.kvp)" ] ||
  fail "files left behind: $(ls "$projects")"
passed=$((passed + 1))

# A template list in letters Windows-1252 lacks is stored as the UTF-8 it is, and another XML reader
# takes it; one XML cannot hold (a reference to a control character) leaves the user's templates.
list="$E2E_TREE/XML/en-US/LTemplate_XML.xml"
mkdir -p "$(dirname "$list")" "$E2E_TREE/flash/timages"
lodz=$'\xc5\x81\xc3\xb3d\xc5\xba'
say "savetemplate" "data$ae<templates><t name=\"$lodz\"/></templates>$ae$lodz"
wait_for 20 bytes_are "$list" "<templates><t name=\"$lodz\"/></templates>" || fail "the template list holds: $(cat "$list" 2>&1)"
xmllint --noout "$list" || fail "another XML reader refuses the template list"
printf '<templates><t name="Old"/></templates>' >"$list"
say "savetemplate" "data$ae<templates><t name=\"&#1;\"/></templates>${ae}Bad"
say "show save" "$projects/after-template.kvp$ae<logo/>"  # handled after the template save
wait_for 20 test -s "$projects/after-template.kvp" || fail "the save after the template save was not written"
grep -q 'frmMain\\skwFlash' "$E2E_APP/Error.log" || fail "the failed template save was not logged"
bytes_are "$list" '<templates><t name="Old"/></templates>' || fail "the template list holds: $(cat "$list" 2>&1)"
passed=$((passed + 1))

# A link another user planted in a shared sticky folder leads nowhere: the save fails, says why, and
# the file it names stays as it was.
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$E2E_WORK"
  mkdir -m 1777 "$E2E_WORK/shared"
  printf 'the secret' >"$E2E_WORK/secret"
  setpriv --reuid=nobody --regid=nogroup --clear-groups -- ln -s "$E2E_WORK/secret" "$E2E_WORK/shared/logo.kvp"
  say "show save" "$E2E_WORK/shared/logo.kvp$ae<logo/>"
  wait_for 20 grep -q "The link $E2E_WORK/shared/logo.kvp is another user's" "$E2E_APP/Error.log" ||
    fail "the save through the planted link was not refused: $(cat "$E2E_APP/Error.log" 2>&1)"
  bytes_are "$E2E_WORK/secret" 'the secret' || fail "written through the planted link: $(cat "$E2E_WORK/secret")"
  [ -L "$E2E_WORK/shared/logo.kvp" ] || fail "the planted link was replaced"
  passed=$((passed + 1))
fi

kill -0 "$E2E_APP_PID" || fail "the program ended"
echo "$passed passed, 0 failed"
