#!/usr/bin/env bash
# Builds everything and runs every test, headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export EGL_PLATFORM="${EGL_PLATFORM:-surfaceless}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQN_TESTS=ON -DQN_BENCH=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
