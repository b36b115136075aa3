#!/usr/bin/env bash
# Sets up and starts the system in a data directory (default ~/lorven-data): the directory where
# all the system's files live.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/setup.sh" >/dev/null
data="${1:-$HOME/lorven-data}"
mkdir -p "$data"
cd "$data"
exec "$here/build/bin/lorven"
