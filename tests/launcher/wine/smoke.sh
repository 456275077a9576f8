#!/bin/sh
# Runs the launcher smoke test under Wine (inside xvfb-run) and takes the
# screenshot of the main page from the X server when the driver asks for it.
# Usage: smoke.sh smoke_driver.exe launcher.exe stub_game.exe screenshot.png
#
# Runs in a Wine prefix of its own (WINEPREFIX from the test): a prefix whose
# server was started by programs without a display cannot open windows.
# WINE_RUN names the command that runs a program under Wine (default: wine).
set -u
png=$4
here=$(dirname "$0")
rm -f "$png" "$png.ready"
"${WINE_RUN:-wine}" "$1" "$2" "$3" "$png" external &
pid=$!
i=0
while [ $i -lt 600 ] && kill -0 $pid 2>/dev/null; do
  if [ -f "$png.ready" ]; then
    sleep 0.5
    if command -v xwd >/dev/null 2>&1; then
      # shellcheck disable=SC2046
      xwd -root -silent > "$png.xwd" && python3 "$here/xwd_to_png.py" "$png.xwd" "$png" $(cat "$png.ready")
      rm -f "$png.xwd"
    else
      echo "xwd (Debian package x11-apps) is missing: no screenshot" >&2
    fi
    rm -f "$png.ready"
    break
  fi
  sleep 0.1
  i=$((i + 1))
done
wait $pid
status=$?
# Let this prefix's server end with this X display, so the next run starts afresh.
wineserver -w
exit $status
