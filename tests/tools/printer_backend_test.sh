#!/usr/bin/env bash
# The virtual printer's CUPS backend, run as CUPS runs it: each job lands whole in its user's own
# folder, named by the job id alone, written with that user's rights; nothing of the job names a
# file, no planted link is followed, and another user can neither read nor take the job. A failure in
# the user's own folder cancels the job (exit 5) and leaves no partial file, nor does a cancelled job
# or one whose writing the user stalled, which ends after a while; the spool folder is reached only
# through folders no other user can change. As root, the jobs
# belong to another user ("nobody") and a third ("daemon") tries to read them.
# Usage: printer_backend_test.sh BACKEND
set -uo pipefail
backend="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
spool="$work/spool"
mkdir -m 755 "$spool"
export DEVICE_URI="emblemora:$spool"
. "$(dirname "$0")/checks.sh"

if [ "$(id -u)" = 0 ]; then user=nobody; else user="$(id -un)"; fi
uid="$(id -u "$user")"
folder="$spool/$uid"
# Runs a command as the job's user.
as_user() {
  if [ "$(id -u)" = 0 ]; then setpriv --reuid="$uid" --regid="$(id -g "$user")" --clear-groups "$@"; else "$@"; fi
}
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

# A job fed slowly, as a filter feeds it: the backend is caught while it writes. The part of the
# backend that writes as the user is the child of the one started; the one started feeds and watches it.
# start_fed_job ID: starts the backend on a pipe held open on descriptor 3; sets $fed and, once the
# job is partial, $writer.
start_fed_job() {
  rm -f "$work/feed" && mkfifo "$work/feed"
  "$backend" "$1" "$user" title 1 "" <"$work/feed" 2>"$work/err-$1" &
  fed=$!
  exec 3>"$work/feed"
  printf '%%!PS first half\n' >&3
  wait_for 30 test -f "$folder/$1.part" || return 1
  writer="$(pgrep -P "$fed")"
}
check "a job being written is partial" start_fed_job 30
credentials() { awk -v key="$1:" '$1 == key { $1 = ""; print }' "/proc/$writer/status" | tr -s ' \t' '\n' | sort -un | xargs; }
check "the job is written with its user's ids alone" test "$(credentials Uid)" = "$uid" -a "$(credentials Gid)" = "$(id -g "$user")"
check "and with its user's groups alone" test "$(credentials Groups)" = "$(id -G "$user" | tr ' ' '\n' | sort -un | xargs)"
if [ "$(id -u)" = 0 ]; then
  check "the user cannot signal the part that watches the job" bash -c "! setpriv --reuid=$uid --regid=$(id -g "$user") --clear-groups kill -STOP $fed 2>/dev/null"
fi
printf '(second half) show showpage\n' >&3
exec 3>&-
wait "$fed"
check "the fed job is accepted" test $? = 0
check "the fed job is kept whole" test "$(cat "$folder/30.ps")" = "$(printf '%%!PS first half\n(second half) show showpage')"

# A user's part that takes nothing for the while the print system allows (stopped by its user, who
# may signal it) is ended with its job, which leaves nothing behind; the next job lands. A job whose
# data is slow to come is not stalled: it waits as long as it must.
export EMBLEMORA_BACKEND_STALL_SECONDS=2
start_fed_job 34
as_user kill -STOP "$writer"
head -c 1048576 /dev/zero >&3 &  # more than the pipes between hold: the feed stops at the stopped part
feeding=$!
exec 3>&-
gone() { ! kill -0 "$1" 2>/dev/null; }
check "a stalled job ends within a bound" wait_for 60 gone "$fed"
wait "$fed"
check "it is cancelled" test $? = 5
check "it says why" grep -q "took nothing for 2 s" "$work/err-34"
check "its stopped part is ended too" wait_for 30 gone "$writer"
check "it leaves no file" test ! -e "$folder/34.part" -a ! -e "$folder/34.ps"
kill "$feeding" 2>/dev/null
wait "$feeding" 2>/dev/null
start_fed_job 35
sleep 4  # twice the stall while: a wait for the job's own data ends nothing
check "a job whose data waits goes on" kill -0 "$fed"
printf '(second half) show showpage\n' >&3
exec 3>&-
wait "$fed"
check "and is accepted after the wait" test $? = 0
check "whole" test "$(cat "$folder/35.ps")" = "$(printf '%%!PS first half\n(second half) show showpage')"
unset EMBLEMORA_BACKEND_STALL_SECONDS

start_fed_job 31
kill -TERM "$fed"
wait "$fed"
exec 3>&-
check "a cancelled job leaves no partial file" test ! -e "$folder/31.part" -a ! -e "$folder/31.ps"

# Folders the user made where the job's files go: the job's own failure, not the printer's.
as_user mkdir "$folder/32.ps" "$folder/33.part"
for job in 32 33; do
  "$backend" "$job" "$user" title 1 "" "$work/page.ps" 2>/dev/null
  check "job $job, blocked in the user's own folder, is cancelled" test $? = 5
  check "job $job leaves no partial file" test ! -f "$folder/$job.part"
done

# The spool folder as root reaches it: never through a link, nor a folder that others may change.
mkdir -m 777 "$work/open" && mkdir -m 755 "$work/open/spool"
ln -s "$spool" "$work/spool-link"
mkdir -m 777 "$work/shared-spool"
for uri in "$work/open/spool" "$work/spool-link" "$work/shared-spool" "$work/./spool" "$work//spool"; do
  DEVICE_URI="emblemora:$uri" "$backend" 40 "$user" title 1 "" "$work/page.ps" 2>/dev/null
  check "the spool folder $uri is refused" test $? = 1
done
check "nothing is written through them" test -z "$(find "$work/open/spool" "$work/shared-spool" -mindepth 1)" -a ! -e "$folder/40.ps"

if [ "$(id -u)" = 0 ]; then
  as() { setpriv --reuid="$1" --regid="$(id -g "$1")" --clear-groups "${@:2}"; }
  check "the owner reads their job" as nobody cat "$folder/7.ps" >/dev/null
  mkdir "$work/own" && chown nobody "$work/own"
  check "the owner may take their job" as nobody mv "$folder/7.ps" "$work/own/taken.ps"
  check "another user cannot read a job" bash -c "! setpriv --reuid=daemon --regid=daemon --clear-groups cat '$folder/8.ps' 2>/dev/null"
  check "another user cannot take a job" bash -c "! setpriv --reuid=daemon --regid=daemon --clear-groups mv '$folder/8.ps' /tmp/ 2>/dev/null"
fi

checks_done
