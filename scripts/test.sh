#!/usr/bin/env bash
# Builds the native and the Windows presets and runs every test: the Windows
# binaries under Wine, then the native suites. Ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The compiler cache serves any clone of the same commit: paths are taken
# relative to the checkout and the working folder is not hashed. The size holds
# both presets of a much larger game than today's, with room for several commits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="${WINEPREFIX:-$PWD/build/wineprefix}"

bash scripts/check_format.sh || { echo "C++ files differ from .clang-format: run scripts/check_format.sh --fix" >&2; exit 1; }

cmake --preset linux >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset linux -j "$jobs"
cmake --build --preset windows -j "$jobs"

# One Wine server for the whole run: starting it per test binary is slow.
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

ctest --preset windows -j "$jobs"
ctest --preset linux -j "$jobs"
