#!/usr/bin/env bash
# Installs every Debian 12 package that building and testing velra needs.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build ccache python3 pkg-config git \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  libfmt-dev libspdlog-dev libtomlplusplus-dev \
  libsdl2-dev libcurl4-openssl-dev libssl-dev libarchive-tools \
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  mingw-w64-x86-64-dev wine wine64 xvfb xauth x11-apps
