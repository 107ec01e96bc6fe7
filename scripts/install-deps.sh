#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need; skips what is already there.
set -euo pipefail
packages=(
  g++ cmake make pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  libtiff-dev libjpeg62-turbo-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libtiff-tools python3 python3-pil python3-tifffile imagemagick poppler-utils
  xvfb xauth
  fonts-dejavu-core fonts-dejavu-extra
  locales
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  "$(dirname "$0")/locales.sh"
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
"$(dirname "$0")/locales.sh"
