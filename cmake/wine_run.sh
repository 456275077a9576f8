#!/usr/bin/env bash
# Runs a Windows program under Wine, for the tests.
#
# Now and then Wine's own start-up fails before the program runs: the address
# at which it maps the shared user data page is taken in the new process
# ("failed to map the shared user data"), and Wine exits with code 1 having
# run nothing. Such an attempt is started again, at most three in all, so a
# test does not fail by that chance. Any other end, the program's own code
# and output, passes through unchanged. Wine's error channel of its memory
# set-up stays on so the failure can be told apart; it prints nothing when
# start-up goes well.
set -u
log=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 1
trap 'rm -f "$log"' EXIT
export WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}err+virtual"
for attempt in 1 2 3; do
  : > "$log"
  # Standard error reaches the caller as it comes, and the log beside it.
  exec 5> >(tee "$log" >&2)
  copier=$!
  wine "$@" 2>&5 5>&-
  code=$?
  exec 5>&-
  if [ "$code" -ne 1 ]; then exit "$code"; fi
  # The copy ends with the program's last holder of the pipe; a helper that
  # Wine started may hold it on, so it is waited for a few seconds at most.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$copier" 2>/dev/null || break
    sleep 0.5
  done
  grep -q "failed to map the shared user data" "$log" || exit "$code"
  echo "wine-run: Wine did not start the program (attempt $attempt of 3)" >&2
done
exit "$code"
