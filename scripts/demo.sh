#!/usr/bin/env bash
# The main job: builds the command-line tool, the desktop program, the player and the sample
# media, makes an album of nature photographs (from Debian's mate-backgrounds package) in the
# "Classy" style, saves it as a project, makes its movie, publishes it to a folder (web page,
# movie, projector) and to the hosting service (started here on a free loopback port with an
# account of its own), has an invitation e-mailed, and prints where everything is and the command
# that opens the album in the desktop program (which it runs itself, while the service still
# answers, when SLIDEWRIGHT_DEMO_OPEN=1 and a display is there).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$root/build" --target slidewright-cli slidewright slidewright-player slidewright-hostd \
  slidewright_sample_media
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

# The hosting service: a data folder of the demonstration's own, an account, and the service on
# a free loopback port for as long as this script runs.
hostd="$root/build/apps/hostd/slidewright-hostd"
data="$out/hostd-data"
if ! "$hostd" list --data "$data" | grep -q '^demo'; then
  echo "demo password" | "$hostd" adduser --data "$data" demo >/dev/null
fi
coproc HOSTD { exec "$hostd" serve --data "$data" --listen 127.0.0.1:0 2>"$out/hostd.log"; }
trap 'kill "$HOSTD_PID" 2>/dev/null; wait "$HOSTD_PID" 2>/dev/null || true' EXIT
read -r listening <&"${HOSTD[0]}"
base=$(sed -E 's/.* on (http[^ ]+) .*/\1/' <<<"$listening")
"$cli" settings set UserName demo >/dev/null
export SLIDEWRIGHT_PASSWORD="demo password"
"$cli" publish "$out/Nature.sdw" --service "$base/KorvelFlash/ProcessRequest.asp"
"$cli" email "$out/Nature.sdw" --to "friend@example.org" --service "$base/KorvelFlash/ProcessRequest.asp"
sleep 1 # the service delivers from its outbox on a thread of its own
echo
echo "The album:      $out/Nature.sdw   (slidewright-cli info $out/Nature.sdw)"
echo "Its movie:      $out/Nature.swf"
echo "Published:      $out/site/Nature/Nature.htm   (open it in a browser; it plays offline)"
echo "Its projector:  $out/site/Nature/Nature.exe   (runs on its own: the player with the movie inside)"
echo "Shapes demo:    $out/demo.swf"
echo "Hosted:         the viewer page above, served by slidewright-hostd while this ran; serve it again with"
echo "                $hostd serve --data $data"
echo "                (it listens on 127.0.0.1:8080 then, so the page is at the same path on that port)"
echo "Invitation:     $(ls -t "$data"/mail/*.eml | head -1)"
desktop="$root/build/apps/slidewright/slidewright"
echo
echo "In the desktop program:"
echo "                SLIDEWRIGHT_CONFIG=$SLIDEWRIGHT_CONFIG $desktop $out/Nature.sdw"
if [ "${SLIDEWRIGHT_DEMO_OPEN:-0}" = 1 ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$desktop" "$out/Nature.sdw"
fi
