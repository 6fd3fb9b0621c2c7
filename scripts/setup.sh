#!/usr/bin/env bash
# Installs everything the build, the tests, the demo and the benchmarks need on Debian 12.
# Safe to run again: apt-get only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools libqt6svg6 qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform qml6-module-qtqml
  qcoro-qt6-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libarchive-dev qtkeychain-qt6-dev
  libtag1-dev libsodium-dev libcurl4-openssl-dev
  ffmpeg
  dbus dbus-x11 gnome-keyring libsecret-tools
  g++-mingw-w64-x86-64 wine64
  nginx-light curl aria2 zip unzip xvfb xauth python3 ccache
  qml6-module-qttest qt6-declarative-dev-tools qml6-module-qtquick-shapes qml6-module-qtqml-models
  qml6-module-qt-labs-settings fonts-manrope fonts-ipafont-gothic librsvg2-bin imagemagick
  clang libfuzzer-14-dev libclang-rt-14-dev
  desktop-file-utils appstream dpkg-dev fakeroot file
)

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
