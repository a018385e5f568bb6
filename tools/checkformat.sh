#!/usr/bin/env bash
# Fails when a C++ file of the repository is not formatted as .clang-format says, and
# names the files. With --fix, formats them in place instead.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" > /dev/null 2>&1 || unformatted+=("$file")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'not formatted as .clang-format says: %s\n' "${unformatted[@]}"
  echo "run: bash tools/checkformat.sh --fix"
  exit 1
fi
echo "format: all ${#files[@]} files as .clang-format says"
