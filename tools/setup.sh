#!/usr/bin/env bash
# Installs what the build needs (Debian packages) when it is missing, then builds.
#   tools/setup.sh            everything, into build/: the system and its tests (tools/test.sh)
#   tools/setup.sh --system   only what the system needs to run (tools/start.sh): its programs
#                             and HELP.LES, and only the packages for those
#   tools/setup.sh --sanitize everything again, into build-sanitize/, under AddressSanitizer and
#                             UndefinedBehaviorSanitizer (tools/test.sh --sanitize)
#   tools/setup.sh --fuzz     the fuzz targets, into build-fuzz/, with clang and libFuzzer
#                             (tools/test.sh --fuzz)
# Safe to run again: it only does what is left to do.
set -euo pipefail
cd "$(dirname "$0")/.."

scope=everything
case "${1:-}" in
  --system) scope=system ;;
  --sanitize) scope=sanitize ;;
  --fuzz) scope=fuzz ;;
esac

packages=(g++ cmake ninja-build pkg-config libncurses-dev libsqlite3-dev libpq-dev)
# The tests start a scratch PostgreSQL server of their own from the package's binaries.
if [ "$scope" != system ]; then packages+=(libgtest-dev libgmock-dev tmux clang-format postgresql); fi
# libFuzzer comes with clang's run-time libraries.
if [ "$scope" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi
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

build=build
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# The test builds take warnings as errors; the system's own build leaves the choice as it is.
if [ "$scope" != system ]; then options+=(-DLORVEN_WERROR=ON); fi
case "$scope" in
  sanitize)
    build=build-sanitize
    options+=(-DLORVEN_SANITIZE=ON) ;;
  fuzz)
    build=build-fuzz
    if ! command -v clang++ >/dev/null 2>&1; then
      echo "clang++ is not installed: the fuzz targets are not built" >&2
      exit 3
    fi
    options+=(-DCMAKE_CXX_COMPILER=clang++ -DLORVEN_FUZZ=ON) ;;
esac

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# A build directory made by another generator is started afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "CMAKE_GENERATOR:INTERNAL=${generator[1]:-Unix Makefiles}" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# The configure step's own report goes to a log; it is shown only when it fails.
mkdir -p "$build"
if ! cmake -S . -B "$build" "${generator[@]}" "${options[@]}" >"$build/configure.log" 2>&1; then
  cat "$build/configure.log" >&2
  exit 1
fi

# The build tool shows how far it is ([12/48] with Ninja, [ 25%] with make).
case "$scope" in
  system)
    echo "Building Lorven in build/ (the first time takes up to a minute)"
    cmake --build build --parallel "$(nproc)" --target system ;;
  fuzz)
    echo "Building the fuzz targets in build-fuzz/"
    cmake --build build-fuzz --parallel "$(nproc)" --target fuzz_targets ;;
  *)
    echo "Building Lorven and its tests in $build/"
    cmake --build "$build" --parallel "$(nproc)" ;;
esac
