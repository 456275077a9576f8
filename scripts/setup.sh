#!/usr/bin/env bash
# Installs every Debian 12 package that building and testing velra needs
# (ffmpeg and the libavcodec headers: the video decoder's comparison with an
# independent decoder and its benchmark).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build ccache python3 pkg-config git clang-format locales \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  libfmt-dev libspdlog-dev libtomlplusplus-dev \
  libsdl2-dev libcurl4-openssl-dev libssl-dev libarchive-tools \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  mingw-w64-x86-64-dev wine wine64 xvfb xauth x11-apps \
  ffmpeg libavcodec-dev libavutil-dev

# The flag parsers must read numbers the same under a locale with a decimal
# comma; the tests that show it need one installed.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
