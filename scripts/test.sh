#!/usr/bin/env bash
# Builds everything and runs every test: first a normal build (warnings are errors), then the
# unit and command-line tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# How long each stage took, and how many tests passed and failed over all stages: printed at the
# end whatever happens, and kept with the commit in build/stage-times.log, so a change that slows
# the build or the tests shows in the next run.
stage_names=()
stage_seconds=()
stage_name=""
stage_start=$SECONDS
passed=0
failed=0
stage() { # name
  end_stage
  stage_name=$1
  stage_start=$SECONDS
  echo "== $1"
}
end_stage() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_seconds+=($((SECONDS - stage_start)))
    stage_name=""
  fi
}
report() {
  local status=$?
  end_stage
  local line="" i
  for i in "${!stage_names[@]}"; do
    printf '%-38s %4d:%02d\n' "${stage_names[$i]}" $((stage_seconds[i] / 60)) $((stage_seconds[i] % 60))
    line+="${stage_names[$i]}=${stage_seconds[$i]}s "
  done
  printf '%-38s %4d:%02d\n' "whole run" $((SECONDS / 60)) $((SECONDS % 60))
  if [ -d "$root/build" ]; then
    echo "$(date -u +%FT%TZ) $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?') ${line}total=${SECONDS}s" \
      >>"$root/build/stage-times.log"
  fi
  echo "$passed passed, $failed failed"
  if [ "$status" -eq 0 ] && [ "$failed" -ne 0 ]; then status=1; fi
  exit "$status"
}

# Runs ctest in a build folder with the arguments given and adds its counts to the totals; a
# failing test does not stop the run (the later stages still run), the script fails at the end.
run_ctest() { # folder, ctest arguments...
  local folder=$1 log
  shift
  log=$(mktemp)
  local status=0
  (cd "$root/$folder" && ctest --output-on-failure "$@") 2>&1 | tee "$log" || status=$?
  local counts
  counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
  rm -f "$log"
  if [ -z "$counts" ]; then
    echo "ctest in $folder did not report its counts" >&2
    failed=$((failed + 1))
    return
  fi
  set -- $counts
  failed=$((failed + $1))
  passed=$((passed + $2 - $1))
  if [ "$status" -ne 0 ] && [ "$1" -eq 0 ]; then failed=$((failed + 1)); fi
}

stage "set-up"
"$root/scripts/setup.sh"

configure() { # folder, extra cmake arguments...
  local folder=$1
  shift
  if [ ! -f "$root/$folder/build.ninja" ]; then
    cmake -S "$root" -B "$root/$folder" -G Ninja -DSLIDEWRIGHT_WERROR=ON "$@" >/dev/null
  fi
  cmake --build "$root/$folder"
}

# A sound server for the audio tests, for the whole run: PulseAudio as a daemon of this user,
# its files in a folder of its own, with a null sink to play to and a null source to record
# from (Qt records from a source, never from a sink's monitor). Stopped when the script ends.
sound_dir=""
sound_pid=""
stop_sound_server() {
  if [ -n "$sound_pid" ]; then
    kill "$sound_pid" 2>/dev/null || true
    wait "$sound_pid" 2>/dev/null || true
  fi
  if [ -n "$sound_dir" ]; then rm -rf "$sound_dir"; fi
}
trap 'stop_sound_server; report' EXIT
if command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1; then
  sound_dir=$(mktemp -d)
  HOME="$sound_dir" XDG_RUNTIME_DIR="$sound_dir" XDG_CONFIG_HOME="$sound_dir" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes --use-pid-file=no \
    --log-target="file:$sound_dir/server.log" \
    -L "module-native-protocol-unix socket=$sound_dir/native auth-anonymous=1" &
  sound_pid=$!
  export PULSE_SERVER="unix:$sound_dir/native"
  for _ in $(seq 600); do
    if pactl info >/dev/null 2>&1 || ! kill -0 "$sound_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if pactl info >/dev/null 2>&1; then
    pactl load-module module-null-sink sink_name=slidewright_null_sink >/dev/null
    pactl load-module module-null-source source_name=slidewright_null_source >/dev/null
    pactl set-default-sink slidewright_null_sink
    pactl set-default-source slidewright_null_source
    echo "== sound server for the audio tests: $PULSE_SERVER"
  else
    echo "the sound server did not start; the audio tests start their own" >&2
    cat "$sound_dir/server.log" >&2 || true
    unset PULSE_SERVER
  fi
fi

# The programs the tests run keep their media cache in a folder of the run, not the user's.
export XDG_CACHE_HOME="$root/build/test-cache"
mkdir -p "$XDG_CACHE_HOME"

# Debug information as line tables only (-g1): enough for the sanitizers' and debuggers' stack
# traces with files and lines, and a quarter less compile time than full debug information.
stage "build"
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
stage "tests"
run_ctest build -j2

# The sanitizer stage runs every test but the end-to-end ones (a browser and the web engine are
# too slow under the sanitizers), so it does not build those.
stage "build with sanitizers"
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DSLIDEWRIGHT_SANITIZE=ON \
  -DSLIDEWRIGHT_BUILD_BENCH=OFF -DSLIDEWRIGHT_BUILD_E2E=OFF
stage "tests with sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan-suppressions.txt"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest build-asan -j2 -LE e2e

stage "build the fuzz targets"
if [ ! -f "$root/build-fuzz/build.ninja" ]; then
  cmake -S "$root/fuzz" -B "$root/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$root/build-fuzz"
mkdir -p "$root/build-fuzz/artifacts"

# Runs one target for 30 s on its seeds. New inputs go to corpus/NAME and stay for the next
# run; a crash leaves its input in artifacts/.
fuzz() {
  local name=$1 what=$2
  shift 2
  stage "fuzz $what (30 s)"
  mkdir -p "$root/build-fuzz/corpus/$name"
  if "$root/build-fuzz/${name}_fuzz" -max_total_time=30 "$@" -artifact_prefix="$root/build-fuzz/artifacts/" \
    "$root/build-fuzz/corpus/$name" "$root/build-fuzz/seeds/$name" 2>"$root/build-fuzz/${name}_fuzz.log"; then
    passed=$((passed + 1))
  else
    tail -n 40 "$root/build-fuzz/${name}_fuzz.log"
    echo "${name}_fuzz failed; its log is build-fuzz/${name}_fuzz.log" >&2
    failed=$((failed + 1))
  fi
}

fuzz mp3 "the MP3 reader"
fuzz image "the picture readers" -rss_limit_mb=4096
fuzz project "the project file reader"
