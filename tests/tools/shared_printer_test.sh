#!/usr/bin/env bash
# The virtual printer as a service the machine's users share, on a private CUPS server with the
# print system's stock policies, its queue made by the shipped installer with the shipped backend
# (run under under_private_cupsd --installer). As root, with "nobody" as the other user: nobody files
# or cancels a job in another user's name while their own plain lp works; a job that fails, in its
# user's folder or in the printer, ends alone and the queue goes on; a user who stops the part of
# the backend that writes their job holds the queue only for the while the server allows (its
# EMBLEMORA_BACKEND_STALL_SECONDS); and the installer refuses a spool
# folder that cannot be safe or cannot work, changing nothing, takes over only a spool folder as it
# leaves one, and empties that.
# Usage: shared_printer_test.sh INSTALLER
set -uo pipefail
installer="$1"
[ "$(id -u)" = 0 ] || { echo "SKIPPED: a second user needs root"; exit 77; }
[ -n "${EMBLEMORA_SPOOL_DIR:-}" ] || { echo "FAIL: run under under_private_cupsd --installer"; exit 1; }
spool="$EMBLEMORA_SPOOL_DIR"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
. "$(dirname "$0")/checks.sh"

other=nobody
other_uid="$(id -u "$other")"
# The other user, without a terminal: a client refused on its peer credentials cannot ask for a
# password either.
as_other() {
  setsid -w setpriv --reuid="$other_uid" --regid="$(id -g "$other")" --clear-groups env HOME=/nonexistent "$@" </dev/null
}
printf '%%!PS\n(the page) show showpage\n' >"$work/page.ps"
chmod 644 "$work/page.ps"
job_of() { sed -n 's/^request id is Emblemora-\([0-9]*\) .*/\1/p'; }
queued() { lpstat -W not-completed -o Emblemora 2>/dev/null | grep -q "^Emblemora-$1 "; }
ended() { ! queued "$1"; }
landed() { [ -f "$spool/$1/$2.ps" ]; }  # landed UID JOB
all_ended() { [ -z "$(lpstat -W not-completed -o Emblemora 2>/dev/null)" ]; }
queue_runs() { lpstat -p Emblemora | grep -q "enabled"; }

# 1. Jobs and job operations are taken only from users the server authenticated: a local user is,
# by the socket's peer credentials, and only as themselves.
job="$(as_other lp -d Emblemora "$work/page.ps" | job_of)"
check "the other user's plain lp is accepted" test -n "$job"
check "their job lands in their own folder" wait_for 60 landed "$other_uid" "$job"
check "as their own file" test "$(stat -c %u "$spool/$other_uid/$job.ps" 2>/dev/null)" = "$other_uid"
for victim in root daemon; do
  check "the other user cannot file a job as $victim" test -z "$(as_other lp -U "$victim" -d Emblemora "$work/page.ps" 2>/dev/null | job_of)"
done
check "the queue has nothing more to do" wait_for 60 all_ended
check "nothing reached root's or daemon's folder" test ! -e "$spool/0" -a ! -e "$spool/$(id -u daemon)"

held="$(lp -H hold -d Emblemora "$work/page.ps" | job_of)"
as_other cancel -U root "$held" 2>/dev/null
as_other cancel "$held" 2>/dev/null
check "the other user can cancel root's job neither in root's name nor in their own" queued "$held"
cancel "$held"
check "its owner can" wait_for 60 ended "$held"

# 3. A job that cannot be written in its user's own folder is cancelled; the queue goes on.
probe="$(as_other lp -H hold -d Emblemora "$work/page.ps" | job_of)"
as_other cancel "$probe"
as_other mkdir "$spool/$other_uid/$((probe + 1)).ps"
blocked="$(as_other lp -d Emblemora "$work/page.ps" | job_of)"
check "the blocked job is the one the folder was made for" test "$blocked" = "$((probe + 1))"
check "the blocked job ends" wait_for 60 ended "$blocked"
check "it leaves no partial file" test ! -e "$spool/$other_uid/$blocked.part"
check "the queue still runs after a user's failed job" queue_runs
# A failure of the printer's own (its spool folder open to others) aborts the job, not the queue.
chmod 777 "$spool"
broken="$(lp -d Emblemora "$work/page.ps" | job_of)"
check "a job the printer cannot write ends" wait_for 60 ended "$broken"
chmod 755 "$spool"
check "it is not written" test ! -e "$spool/0/$broken.ps"
check "the queue still runs after the printer's failure" queue_runs
after="$(lp -d Emblemora "$work/page.ps" | job_of)"
check "the next job lands" wait_for 60 landed 0 "$after"

# 4. No user can hold the queue for everyone: the other user stops the part of their job's backend
# that writes as them (theirs to signal) while it writes a large job; root's next job lands once the
# job has stalled for the server's while, and the stalled job ends leaving nothing. A job small
# enough to end before it is caught is tried again larger.
stall="${EMBLEMORA_BACKEND_STALL_SECONDS:?set by the test}"
big="$work/big.ps"
writer_of_other() { pgrep -u "$other_uid" -f '^emblemora:' | head -n1 | grep .; }
stalled=""
for megabytes in 200 400 800; do
  { printf '%%!PS\n'; yes '% a large job, padded with comments, written slowly enough to be caught' | head -c "${megabytes}M"; } >"$big"
  chmod 644 "$big"
  held="$(as_other lp -d Emblemora "$big" | job_of)"
  check "the other user's large job is accepted" test -n "$held"
  writer=""
  for _ in $(seq 20000); do writer="$(writer_of_other)" && break; done
  stopped_at=$SECONDS
  [ -n "$writer" ] && as_other kill -STOP "$writer"
  if [ -n "$writer" ] && ! landed "$other_uid" "$held" && grep -q '^State:.*stopped' "/proc/$writer/status" 2>/dev/null; then
    stalled="$held"
    break
  fi
  wait_for 120 ended "$held"
done
rm -f "$big"
check "the other user's job was stopped while it was written" test -n "$stalled"
after_stall="$(lp -d Emblemora "$work/page.ps" | job_of)"
check "root's job lands after the stalled one" wait_for $((stall + 60)) landed 0 "$after_stall"
check "not before the stall's while" test $((SECONDS - stopped_at)) -ge $((stall - 1))
check "the stalled job ends" wait_for 60 ended "$stalled"
check "it leaves nothing in its user's folder" test ! -e "$spool/$other_uid/$stalled.part" -a ! -e "$spool/$other_uid/$stalled.ps"
check "its stopped part is gone" bash -c "! kill -0 $writer 2>/dev/null"
check "the queue still runs after a stalled job" queue_runs

# 6. The installer refuses a spool folder that cannot be safe or cannot work, and changes nothing.
uri="$(lpstat -v Emblemora)"
mkdir -m 777 "$work/open"
mkdir "$work/real" && ln -s "$work/real" "$work/link"
mkdir "$work/others" && chown "$other" "$work/others"
mkdir "$work/notes" && echo keep >"$work/notes/todo"
refused() {  # refused DESCRIPTION PATH
  local said
  said="$(cd "$work" && EMBLEMORA_SPOOL_DIR="$2" "$installer" 2>&1)"
  check "$1 is refused" test $? != 0
  check "$1 is refused with its reason" grep -qF "EmblemoraPrinter: the spool folder \"$2\" cannot serve: " <<<"$said"
  check "$1 leaves the queue as it was" test "$(lpstat -v Emblemora)" = "$uri"
}
refused "a relative path" "spool"
check "nothing is made beside the installer's folder" test ! -e "$work/spool"
refused "a path with .." "$work/real/../spool"
refused "a path with ." "$work/./spool"
refused "a path with a doubled slash" "$work//spool"
refused "a path ending in a slash" "$spool/"
refused "a path below a folder others may change" "$work/open/spool"
refused "a path through a link" "$work/link/spool"
check "nothing is made there" test -z "$(find "$work/open" "$work/real" -mindepth 1)"
refused "another user's folder" "$work/others"
refused "a folder of other files" "$work/notes"
check "its files are left" test "$(cat "$work/notes/todo")" = keep
check "the queue still works" test -n "$(lp -d Emblemora "$work/page.ps" | job_of)"
check "the queue has nothing more to do" wait_for 60 all_ended

# A folder that is there already and is not a spool folder as the installer leaves one keeps its
# rights and all it holds, even when it is empty or holds only names a user folder could have.
mkdir -m 1777 "$work/shared-tmp" "$work/shared-digits"
as_other mkdir "$work/shared-digits/1000"
mkdir -m 700 "$work/private"
refused "an empty folder all may write in (as /var/tmp)" "$work/shared-tmp"
refused "a folder all may write in that holds a user folder's name" "$work/shared-digits"
refused "an empty folder closed to others" "$work/private"
check "they keep their rights" test "$(stat -c %a "$work/shared-tmp" "$work/shared-digits" "$work/private" | tr '\n' ' ')" = "1777 1777 700 "
check "and what they hold" test -d "$work/shared-digits/1000"

# A spool folder that is there already is emptied of whatever anyone left in it, however deep.
echo secret >"$work/victim"
as_other ln -s "$work/victim" "$spool/$other_uid/99.ps"
as_other mkdir -p "$spool/$other_uid/deep/er"
as_other sh -c 'cd "$1" && for _ in $(seq 100); do mkdir n && cd n || exit 1; done && echo deepest >file' - "$spool/$other_uid"
check "the other user nested 100 folders in their own folder" test "$(find "$spool/$other_uid/n" -type d | wc -l)" = 100
ln -s "$work/victim" "$spool/12345"
EMBLEMORA_SPOOL_DIR="$spool" "$installer" >"$work/installer.out" 2>&1
check "the installer takes over a spool folder that is there, whatever its users nested in it" test $? = 0
check "it is emptied" test -z "$(ls -A "$spool")"
check "what links there pointed at is left" test "$(cat "$work/victim")" = secret
check "it is root's, closed to others" test "$(stat -c '%a %u' "$spool")" = "755 0"

checks_done
