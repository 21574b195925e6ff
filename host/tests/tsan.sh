#!/bin/sh
# Builds the game connection tests with ThreadSanitizer in build/tsan and runs them (1000
# connect/drop cycles among them); any report fails the run. Needs `make build` first, for the
# asset table the host's build expects.
set -eu
cd "$(dirname "$0")/../.."
cmake -S host -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DTALVANE_ASSET_TABLE="$PWD/build/generated/asset_table.cpp" >/dev/null
cmake --build build/tsan -j "$(nproc)" --target game_tests
TSAN_OPTIONS="halt_on_error=1 exitcode=66" host/tests/in-private-network.sh build/tsan/tests/game_tests "$@"
