#!/usr/bin/env bash
# Builds the runtime and runs the example program: in a window where there is
# a display, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQN_TESTS=OFF -DQN_BENCH=OFF
cmake --build build --target qnhost program_hello
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
fi
./build/bin/qnhost build/programs/hello
