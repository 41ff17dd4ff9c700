#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking need.
# Non-interactive and idempotent: does nothing when all packages are present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libasound2-dev libxlsxwriter-dev zlib1g-dev
  hamradio-files xplanet-images libgif-dev
  xvfb xauth imagemagick xdotool libxcb1-dev
  lintian desktop-file-utils appstream dpkg-dev
  libhamlib-utils
  fonts-liberation qt6-translations-l10n
  clang-14 libclang-rt-14-dev
)

# One query for the whole list: an installed package prints "<name> install ok installed".
mapfile -t installed < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" { sub(/:.*/, "", $1); print $1 }')
missing=()
for p in "${packages[@]}"; do
  found=0
  for i in "${installed[@]}"; do [ "$i" = "$p" ] && { found=1; break; }; done
  [ $found -eq 1 ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
