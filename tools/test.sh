#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, gl (headless llvmpipe), e2e (Xvfb),
# capture (the offline program), farm (a recording on a one-node Slurm cluster that the
# test starts and stops), wine (the Windows program) and lint (layers, format);
# then the sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer, in
# build/sanitize) runs the unit and GL tests and a short headless capture.
# Pass one of these CTest labels to run one group only; "sanitize" runs the sanitizer
# build alone.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
label=${1:-}
bash "$top/tools/setup.sh" test

if [ "$label" != sanitize ]; then
  cd "$top/build/linux"
  if [ -n "$label" ]; then
    ctest --output-on-failure -L "$label"
    exit 0
  fi
  ctest --output-on-failure
fi

# Only the programs that the sanitized tests run are built.
start=$SECONDS
cmake -S "$top" -B "$top/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DLUMENFALLS_TESTS=ON -DLUMENFALLS_SANITIZE=ON > /dev/null
cmake --build "$top/build/sanitize" --target unit_tests linuxaudio_tests linuxmidi_tests gl_tests \
      lumenfalls-capture
ctest --test-dir "$top/build/sanitize" --output-on-failure -L '^(unit|gl|sanitize)$'
echo "sanitizer build and its tests: $((SECONDS - start)) s"
