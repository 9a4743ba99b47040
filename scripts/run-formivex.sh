#!/usr/bin/env bash
# Starts the calculator window (or, with more arguments, formivex with them); explains what to do
# when there is no display.
set -u
exe="$1"
shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "formivex: no graphical display is available (DISPLAY is not set)."
  echo "Run it on a desktop, or headless under a virtual X server:"
  echo "    xvfb-run -a $exe"
  exit 1
fi
if [ $# -eq 0 ]; then
  echo "Starting the calculator. The Formivex Finder (spectrum files, m/z to formulas):"
  echo "    make finder    or    $exe --finder [FILE.mgf]"
fi
exec "$exe" "$@"
