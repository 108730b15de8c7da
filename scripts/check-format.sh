#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's .clang-format (clang-format -i FILE mends it).
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r f; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tools tests bench -name '*.cpp' -o -name '*.h')
if [ ${#bad[@]} -gt 0 ]; then
  echo "Archivos que no siguen .clang-format (clang-format -i ARCHIVO):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
