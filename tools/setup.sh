#!/usr/bin/env bash
# Installs what the build needs (Debian packages) when it is missing, then builds everything
# into build/. Safe to run again: it only does what is left to do.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build pkg-config libncurses-dev libgtest-dev libgmock-dev tmux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # A machine that cannot reach the package archive may still have enough to build with.
  if ! { $sudo apt-get update && DEBIAN_FRONTEND=noninteractive \
         $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }; then
    echo "warning: could not install ${missing[*]}; building with what is there" >&2
  fi
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# A build directory made by another generator is started afresh.
if [ -f build/CMakeCache.txt ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=${generator[1]:-Unix Makefiles}" build/CMakeCache.txt; then
  rm -rf build
fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
