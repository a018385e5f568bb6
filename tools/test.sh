#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, gl (headless llvmpipe), e2e (Xvfb),
# capture (the offline program), wine (the Windows program) and lint (layers, format).
# Pass one of these CTest labels to run one group only.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$top/tools/setup.sh" test
cd "$top/build/linux"
if [ $# -gt 0 ]; then
  ctest --output-on-failure -L "$1"
else
  ctest --output-on-failure
fi
