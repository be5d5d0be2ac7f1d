#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine, when run as root.
# Each tool is installed only when it is missing, so a prepared machine is left alone.
# Usage: scripts/install-deps.sh [native|win32|win64|aarch64|fuzz|wasm|all|debian13]
#   (default: all, every preset's; debian13: what scripts/debian13.sh needs on this machine)
set -euo pipefail

want=${1:-all}

have() { command -v "$1" >/dev/null 2>&1; }
# True when any of the paths (expanded patterns; an unmatched one stays as written) exists.
exists() {
  local f
  for f in "$@"; do
    if [ -e "$f" ]; then return 0; fi
  done
  return 1
}

packages=()
need_i386=0

if ! have cmake; then packages+=(cmake); fi
# The presets' generator; Debian's cmake only recommends it.
if ! have make; then packages+=(make); fi
if ! have g++; then packages+=(g++); fi
if ! have python3; then packages+=(python3); fi
if [ ! -f /usr/include/gtest/gtest.h ]; then packages+=(libgtest-dev libgmock-dev); fi

if [ "$want" = native ] || [ "$want" = all ]; then
  # The Python package orv and its tests (python/), for Debian's /usr/bin/python3.
  for p in python3-dev python3-numpy python3-pandas python3-xarray python3-dask \
           python3-distributed python3-psutil python3-pytest python3-matplotlib \
           python3-setuptools python3-build python3-wheel python3-venv; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then packages+=("$p"); fi
  done
  # The C# declarations, compiled and run against libORVSIG32.so in the tests.
  for p in mono-mcs mono-runtime; do
    if ! dpkg -s "$p" >/dev/null 2>&1; then packages+=("$p"); fi
  done
fi

if [ "$want" = win32 ] || [ "$want" = all ]; then
  if ! have i686-w64-mingw32-g++-posix && ! have i686-w64-mingw32-g++; then
    packages+=(g++-mingw-w64-i686)
  fi
  if ! have wine; then packages+=(wine); fi
  if ! dpkg -s wine32:i386 >/dev/null 2>&1; then
    packages+=(wine32:i386)
    need_i386=1
  fi
fi

if [ "$want" = win32 ] || [ "$want" = win64 ] || [ "$want" = all ]; then
  # npm fetches Node.js for Windows and koffi for the node_koffi tests (tests/node/).
  if ! have npm; then packages+=(npm); fi
fi

if [ "$want" = win64 ] || [ "$want" = all ]; then
  if ! have x86_64-w64-mingw32-g++-posix && ! have x86_64-w64-mingw32-g++; then
    packages+=(g++-mingw-w64-x86-64)
  fi
  # The 64-bit loader, which Debian ships apart from the wine package.
  if ! have wine64 && [ ! -x /usr/lib/wine/wine64 ]; then packages+=(wine64); fi
fi

if [ "$want" = aarch64 ] || [ "$want" = all ]; then
  if ! have aarch64-linux-gnu-g++; then packages+=(g++-aarch64-linux-gnu); fi
  if ! have qemu-aarch64 && ! have qemu-aarch64-static; then packages+=(qemu-user); fi
fi

if [ "$want" = fuzz ] || [ "$want" = all ]; then
  # clang with libFuzzer and the sanitizer runtimes.
  if ! have clang++; then packages+=(clang); fi
  # clang 14 (Debian 12) keeps the runtimes in lib/linux/, named by architecture; later
  # ones in a folder named by the target.
  if ! exists /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a \
              /usr/lib/llvm-*/lib/clang/*/lib/x86_64-*linux-gnu/libclang_rt.fuzzer.a; then
    packages+=(libclang-rt-dev)
  fi
fi

if [ "$want" = debian13 ]; then
  if ! have mmdebstrap; then packages+=(mmdebstrap); fi
fi

if [ "$want" = wasm ] || [ "$want" = all ]; then
  # clang and lld for wasm32, with the standard headers of Debian's wasm32 libc++ and
  # wasi-libc (nothing of them is linked); Node.js and npm for the package and its tests;
  # the browsers of the browser tests.
  if ! have clang++; then packages+=(clang); fi
  if ! have wasm-ld; then packages+=(lld); fi
  if [ ! -f /usr/include/wasm32-wasi/math.h ]; then packages+=(wasi-libc); fi
  if ! exists /usr/lib/llvm-*/include/wasm32-wasi/c++/v1/tuple; then
    packages+=(libc++-dev-wasm32)   # the wasm32 libc++ of Debian's default clang
  fi
  if ! have node; then packages+=(nodejs); fi
  if ! have npm; then packages+=(npm); fi
  if ! have chromium; then packages+=(chromium); fi
  if ! have firefox-esr; then packages+=(firefox-esr); fi
fi

if [ ${#packages[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing: ${packages[*]}" >&2
  echo "run this script as root to install them, or install them yourself" >&2
  exit 1
fi

if [ "$need_i386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}"
