#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install_deps.sh"
"$root/scripts/build.sh" "$@"
export QT_QPA_PLATFORM=offscreen
# Every core unless ctest's own CTEST_PARALLEL_LEVEL asks for fewer.
ctest --test-dir "${BUILD_DIR:-$root/build}" --output-on-failure \
  --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 300
