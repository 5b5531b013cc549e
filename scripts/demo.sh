#!/usr/bin/env bash
# The main job: builds the command-line tool, the player and the sample media, makes an album
# of nature photographs (from Debian's mate-backgrounds package) in the "Classy" style, saves it
# as a project, makes its movie, publishes it to a folder (web page, movie, projector), and
# prints where they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" --target slidewright-cli slidewright-player slidewright_sample_media
out="$root/out"
mkdir -p "$out"
# A settings file of the demonstration's own, so it finds this tree's sample media.
export SLIDEWRIGHT_CONFIG="$out/settings.ini"
rm -f "$SLIDEWRIGHT_CONFIG"

photos=()
for name in Dune LadyBird TwoWings YellowFlower Storm RainDrops; do
  photo="/usr/share/backgrounds/mate/nature/$name.jpg"
  if [ -f "$photo" ]; then photos+=("$photo"); fi
done
if ((${#photos[@]} == 0)); then
  echo "demo: no photographs found in /usr/share/backgrounds/mate/nature" >&2
  exit 1
fi

cli="$root/build/apps/cli/slidewright-cli"
"$cli" album --style Classy --title "Nature" -o "$out/Nature.sdw" --generate "$out/Nature.swf" "${photos[@]}"
"$cli" publish "$out/Nature.sdw" --folder "$out/site"
"$cli" swf-demo "$out/demo.swf" >/dev/null
echo
echo "The album:      $out/Nature.sdw   (slidewright-cli info $out/Nature.sdw)"
echo "Its movie:      $out/Nature.swf"
echo "Published:      $out/site/Nature/Nature.htm   (open it in a browser; it plays offline)"
echo "Its projector:  $out/site/Nature/Nature.exe   (runs on its own: the player with the movie inside)"
echo "Shapes demo:    $out/demo.swf"
