#!/usr/bin/env bash
# Installs the ffmpeg command-line program that slidewright_bench_video runs as its reference
# slideshow; nothing when it is already there. The program itself never needs it (it links
# FFmpeg's libraries), so scripts/setup.sh leaves it out.
set -euo pipefail

if command -v ffmpeg >/dev/null 2>&1; then
  exit 0
fi
echo "setup-video-bench: installing ffmpeg"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends ffmpeg >/dev/null
