#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running, testing and packaging
# need, when any is missing. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin libgl-dev qt6-pdf-dev
  libsqlite3-dev libicu-dev libgumbo-dev libxxhash-dev mdbtools mdbtools-dev nlohmann-json3-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth openbox x11-utils imagemagick poppler-utils
  fonts-noto-core fonts-hosny-amiri qt6-translations-l10n
  dpkg-dev file desktop-file-utils appstream nodejs
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
