#!/usr/bin/env bash
# Installs the Debian packages Korvath needs to build, test, package and take screenshots, if any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libjpeg-dev libpng-dev libtiff-dev zlib1g-dev libexpat1-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth imagemagick fonts-dejavu-core
  libjpeg-turbo-progs hyperfine gdal-bin qt6-translations-l10n
  librsvg2-bin desktop-file-utils appstream dpkg-dev
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
