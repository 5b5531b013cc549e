#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, quietly when it is already there:
# Debian packages, then the pinned Node packages of tools/node (from its lockfile). The
# photographs of the demonstration album come from a Debian package of desktop backgrounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev lld
  libfreetype-dev libharfbuzz-dev libfontconfig-dev
  fonts-liberation2 fonts-urw-base35 fonts-dejavu-core fonts-comic-neue
  libturbojpeg0-dev libstb-dev libvips-tools libjpeg-turbo-progs libxxhash-dev lame imagemagick
  libheif-dev libwebp-dev libtiff-dev liblcms2-dev libheif-examples webp libtiff-tools
  nodejs chromium
  qt6-base-dev qt6-webengine-dev qt6-qpa-plugins qt6-svg-dev xdotool zlib1g-dev libgl-dev xvfb xauth
  libpugixml-dev libcurl4-openssl-dev
  libcpp-httplib-dev libboost-dev libsodium-dev libsqlite3-dev libssl-dev openssl
  mate-backgrounds
  qtkeychain-qt6-dev
  gnome-keyring dbus
  qt6-multimedia-dev pulseaudio pulseaudio-utils gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done
# The machine's Node.js may bring its own npm; Debian's comes as a package of its own.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Node packages: reinstalled only when the lockfile changed since the last install.
tools="$root/tools/node"
stamp="$tools/node_modules/.slidewright-lock"
if ! cmp -s "$tools/package-lock.json" "$stamp" 2>/dev/null; then
  echo "setup: installing the pinned Node packages"
  (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$tools/package-lock.json" "$stamp"
fi
