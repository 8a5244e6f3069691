#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: when everything is present it returns at once without apt.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  libsdl2-dev libgl-dev libstb-dev libgl1-mesa-dri xvfb xauth
  libbullet-dev librecast-dev libopenal-dev
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-noto-core fonts-noto-cjk
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libtinygltf-dev
  sox espeak-ng python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq "${missing[@]}"
