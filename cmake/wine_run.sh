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
#
# The message alone does not tell that the program did not run: a Wine
# process the program starts (a death test, a tool, another program) writes
# to the same standard error and can hit it too. An attempt counts as not
# started only when nothing of the program's own came: standard output
# stayed empty and standard error holds Wine's diagnostic lines alone
# ("<id>:err:virtual:...") with the start-up message among them.
set -u
out_log=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 1
err_log=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || { rm -f "$out_log"; exit 1; }
trap 'rm -f "$out_log" "$err_log"' EXIT
export WINEDEBUG="${WINEDEBUG:+$WINEDEBUG,}err+virtual"

# 0 when the attempt's logs show that Wine did not start the program.
not_started() {
  [ -s "$out_log" ] && return 1
  grep -q "failed to map the shared user data" "$err_log" || return 1
  # Any line that is not one of Wine's diagnostics is the program's own.
  ! grep -qvE '^([0-9a-fA-F]+:)+(err|warn|fixme|trace):|failed to map the shared user data' \
    "$err_log"
}

for attempt in 1 2 3; do
  : > "$out_log"
  : > "$err_log"
  # Both streams reach the caller as they come, and the logs beside them.
  exec 5> >(tee "$err_log" >&2)
  err_copier=$!
  exec 6> >(tee "$out_log")
  out_copier=$!
  wine "$@" >&6 2>&5 5>&- 6>&-
  code=$?
  exec 5>&- 6>&-
  if [ "$code" -ne 1 ]; then exit "$code"; fi
  # The copies end with the program's last holder of the pipes; a helper that
  # Wine started may hold them on, so they are waited for a few seconds at most.
  for _ in $(seq 50); do
    kill -0 "$err_copier" 2>/dev/null || kill -0 "$out_copier" 2>/dev/null || break
    sleep 0.1
  done
  not_started || exit "$code"
  echo "wine-run: Wine did not start the program (attempt $attempt of 3)" >&2
done
exit "$code"
