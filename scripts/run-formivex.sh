#!/usr/bin/env bash
# Starts the calculator window; explains what to do when there is no display.
set -u
exe="$1"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "formivex: no graphical display is available (DISPLAY is not set)."
  echo "Run it on a desktop, or headless under a virtual X server:"
  echo "    xvfb-run -a $exe"
  exit 1
fi
exec "$exe"
