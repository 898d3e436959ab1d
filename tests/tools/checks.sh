# Counted checks for the shell tests of the shipped programs, to source.
passed=0 failed=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}
wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds, at most that long
  local until=$((SECONDS + $1))
  until "${@:2}"; do [ "$SECONDS" -lt "$until" ] || return 1; sleep 0.05; done
}
# The tally, and the test's exit status.
checks_done() {
  echo "$passed passed, $failed failed"
  [ "$failed" = 0 ]
}
