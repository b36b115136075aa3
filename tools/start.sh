#!/usr/bin/env bash
# Sets up and builds the system, installs the commands lorven and LORVEN, and starts the system
# in a data directory: the directory where all the system's files live.
#   tools/start.sh [data-directory]
# Without a data directory it starts in ~/lorven-demo, which is filled with the demo application
# when it is missing or empty; a directory that holds anything is never touched.
# The commands go into ~/.local/bin, or the folder named by LORVEN_COMMANDS.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/setup.sh" --system

commands="${LORVEN_COMMANDS:-$HOME/.local/bin}"
mkdir -p "$commands"
for name in lorven LORVEN; do ln -sfn "$here/build/bin/lorven" "$commands/$name"; done
on_path=no
case ":$PATH:" in *":$commands:"*) on_path=yes ;; esac

path_hint() {
  echo "$commands is not on your PATH yet, so the shell cannot find LORVEN. For this terminal:"
  echo "    export PATH=\"$commands:\$PATH\""
  echo "and to keep it, add that line to ~/.bashrc. Until then type $commands/LORVEN."
}

echo "Installed the commands lorven and LORVEN in $commands."
[ "$on_path" = yes ] || path_hint

if [ $# -ge 1 ]; then
  data="$1"
  mkdir -p "$data"
else
  data="$HOME/lorven-demo"
  if [ ! -e "$data" ] || { [ -d "$data" ] && [ -z "$(ls -A "$data")" ]; }; then
    echo "Making the demo application in $data"
    "$here/build/bin/lorven-demo" "$data"
  fi
fi
cd "$data"
echo "Starting Lorven in $data"
status=0
"$here/build/bin/lorven" || status=$?
# The system's screen covered what was said before it started.
[ "$on_path" = yes ] || path_hint
exit "$status"
