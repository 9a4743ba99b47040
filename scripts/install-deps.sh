#!/usr/bin/env bash
# Installs the Debian packages Formivex needs to build, test and run.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-charts-dev libqt6opengl6-dev
  libisospec++-dev
  libexpat1-dev zlib1g-dev libmsnumpress-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation poppler-utils
  xvfb xauth
  ccache
  clang libclang-rt-14-dev
  dpkg-dev fakeroot desktop-file-utils appstream man-db
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing ${#missing[@]} Debian packages that Formivex needs (this can take a few minutes):"
echo "  ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
# apt's own listing goes to a log, shown only when something fails.
log="$(mktemp "${TMPDIR:-/tmp}/formivex-install-deps-XXXXXX.log")"
if ! { "${sudo_cmd[@]}" apt-get -q update &&
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -q -y --no-install-recommends \
    "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log"
  echo "Installing the packages failed; apt's messages are above and in $log" >&2
  exit 1
fi
rm -f "$log"
echo "Installed."
