#!/usr/bin/env bash
# Builds the runtime and runs the example program, a small animated 2D scene:
# in a window where there is a display (Escape or closing the window ends
# it), headless otherwise, where it draws a fixed number of frames and saves
# the last one as build/scene_last_frame.bmp.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target program_scene program_hello
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy EGL_PLATFORM=surfaceless
  ./build/programs/scene build/scene_last_frame.bmp
  echo "Saved the last frame as build/scene_last_frame.bmp"
else
  ./build/programs/scene
fi
