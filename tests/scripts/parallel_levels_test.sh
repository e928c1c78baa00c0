#!/usr/bin/env bash
# scripts/build.sh and test.sh build and test on every core unless the user asks for fewer
# with CMake's own CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL.
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in cmake ctest; do
  printf '#!/usr/bin/env bash\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
# What the install step would install is already there on a machine that built these tests.
mkdir "$work/checkout" "$work/checkout/scripts"
cp "$root/test.sh" "$work/checkout/"
cp "$root/scripts/build.sh" "$work/checkout/scripts/"
printf '#!/usr/bin/env bash\n' > "$work/checkout/scripts/install_deps.sh"
chmod +x "$work/checkout/scripts/install_deps.sh" "$work/checkout/test.sh"

cores=$(nproc)
failed=0
# build level, test level, the build's --parallel, the tests' --parallel
cases=(
  "-  -  $cores $cores"
  "2  -  2      $cores"
  "-  3  $cores 3"
  "1  1  1      1"
)
for c in "${cases[@]}"; do
  read -r build_level test_level want_build want_test <<< "$c"
  rm -f "$work/calls"
  env_args=(-u CMAKE_BUILD_PARALLEL_LEVEL -u CTEST_PARALLEL_LEVEL)
  [ "$build_level" != - ] && env_args+=("CMAKE_BUILD_PARALLEL_LEVEL=$build_level")
  [ "$test_level" != - ] && env_args+=("CTEST_PARALLEL_LEVEL=$test_level")
  env "${env_args[@]}" PATH="$work/bin:$PATH" BUILD_DIR="$work/build" \
    "$work/checkout/test.sh" > /dev/null
  build=$(grep '^cmake --build' "$work/calls" | sed -n 's/.*--parallel \([0-9]*\).*/\1/p')
  tests=$(grep '^ctest' "$work/calls" | sed -n 's/.*--parallel \([0-9]*\).*/\1/p')
  if [ "$build" != "$want_build" ] || [ "$tests" != "$want_test" ]; then
    echo "FAIL: CMAKE_BUILD_PARALLEL_LEVEL=$build_level CTEST_PARALLEL_LEVEL=$test_level:" \
      "build --parallel '$build' (want $want_build), tests --parallel '$tests' (want $want_test)"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "every case passed"
exit "$failed"
