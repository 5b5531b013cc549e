#!/usr/bin/env bash
# Builds the command-line tool and writes the demonstration movie to out/demo.swf.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" --target slidewright-cli
mkdir -p "$root/out"
"$root/build/apps/cli/slidewright-cli" swf-demo "$root/out/demo.swf"
echo "wrote $root/out/demo.swf ($(stat -c %s "$root/out/demo.swf") bytes)"
