#!/usr/bin/env bash
# Installs what the build needs (Debian packages) when it is missing, then builds into build/.
#   tools/setup.sh           everything: the system and its tests (tools/test.sh)
#   tools/setup.sh --system  only what the system needs to run (tools/start.sh): its programs
#                            and HELP.LES, and only the packages for those
# Safe to run again: it only does what is left to do.
set -euo pipefail
cd "$(dirname "$0")/.."

scope=everything
if [ "${1:-}" = "--system" ]; then scope=system; fi

packages=(g++ cmake ninja-build pkg-config libncurses-dev libsqlite3-dev)
if [ "$scope" = everything ]; then packages+=(libgtest-dev libgmock-dev tmux); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing the packages the build needs: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # A machine that cannot reach the package archive may still have enough to build with.
  if ! { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
         $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
    echo "warning: could not install ${missing[*]}; building with what is there" >&2
  fi
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# A build directory made by another generator is started afresh.
if [ -f build/CMakeCache.txt ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=${generator[1]:-Unix Makefiles}" build/CMakeCache.txt; then
  rm -rf build
fi
# The configure step's own report goes to a log; it is shown only when it fails.
mkdir -p build
if ! cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/configure.log 2>&1; then
  cat build/configure.log >&2
  exit 1
fi

# The build tool shows how far it is ([12/48] with Ninja, [ 25%] with make).
if [ "$scope" = system ]; then
  echo "Building Lorven in build/ (the first time takes up to a minute)"
  cmake --build build --parallel "$(nproc)" --target system
else
  echo "Building Lorven and its tests in build/"
  cmake --build build --parallel "$(nproc)"
fi
