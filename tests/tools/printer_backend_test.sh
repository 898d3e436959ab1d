#!/usr/bin/env bash
# The virtual printer's CUPS backend, run as CUPS runs it: each job lands whole in its user's own
# folder, named by the job id alone; nothing of the job names a file, no planted link is followed,
# and another user can neither read nor take the job. As root, the jobs belong to another user
# ("nobody") and a third ("daemon") tries to read them.
# Usage: printer_backend_test.sh BACKEND
set -uo pipefail
backend="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
spool="$work/spool"
mkdir -m 755 "$spool"
export DEVICE_URI="emblemora:$spool"
passed=0 failed=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}

if [ "$(id -u)" = 0 ]; then user=nobody; else user="$(id -un)"; fi
uid="$(id -u "$user")"
folder="$spool/$uid"
printf '%%!PS\n(the page) show showpage\n' >"$work/page.ps"
chmod 644 "$work/page.ps"

"$backend" 7 "$user" "../../evil title" 1 "media=../../x" "$work/page.ps" 2>"$work/err"
check "a job is accepted" test $? = 0
check "the job is kept whole under its id" cmp -s "$work/page.ps" "$folder/7.ps"
check "nothing else is written" test "$(find "$spool" | sort | tr '\n' ' ')" = "$spool $folder $folder/7.ps "
check "the user's folder is theirs alone" test "$(stat -c '%a %u' "$folder")" = "700 $uid"
check "the job is theirs alone" test "$(stat -c '%a %u' "$folder/7.ps")" = "600 $uid"

"$backend" 8 "$user" title 1 "" <"$work/page.ps"
check "a job on standard input is kept too" cmp -s "$work/page.ps" "$folder/8.ps"

"$backend" "../9" "$user" title 1 "" "$work/page.ps" 2>/dev/null
check "a job id that is not a number is refused" test $? -ne 0 -a ! -e "$spool/9.ps" -a ! -e "$folder/../9.ps"
"$backend" 10 "no-such-user-here" title 1 "" "$work/page.ps" 2>/dev/null
check "a job of an unknown user is cancelled" test $? = 5

echo keep >"$work/victim"
ln -s "$work/victim" "$folder/11.part"
"$backend" 11 "$user" title 1 "" "$work/page.ps"
check "a planted link is not written through" test "$(cat "$work/victim")" = keep
check "the job still lands" cmp -s "$work/page.ps" "$folder/11.ps"

mkdir "$work/elsewhere"
mv "$folder" "$work/moved"
ln -s "$work/elsewhere" "$folder"
"$backend" 12 "$user" title 1 "" "$work/page.ps" 2>/dev/null
check "a user folder that is a link is refused" test $? -ne 0
check "nothing is written where it points" test -z "$(ls -A "$work/elsewhere")"
rm "$folder" && mv "$work/moved" "$folder"

if [ "$(id -u)" = 0 ]; then
  as() { setpriv --reuid="$1" --regid="$(id -g "$1")" --clear-groups "${@:2}"; }
  check "the owner reads their job" as nobody cat "$folder/7.ps" >/dev/null
  mkdir "$work/own" && chown nobody "$work/own"
  check "the owner may take their job" as nobody mv "$folder/7.ps" "$work/own/taken.ps"
  check "another user cannot read a job" bash -c "! setpriv --reuid=daemon --regid=daemon --clear-groups cat '$folder/8.ps' 2>/dev/null"
  check "another user cannot take a job" bash -c "! setpriv --reuid=daemon --regid=daemon --clear-groups mv '$folder/8.ps' /tmp/ 2>/dev/null"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
