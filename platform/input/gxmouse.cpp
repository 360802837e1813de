#include "platform/input/gxmouse.h"

#include "platform/input/gxinput.h"
#include "platform/input/input_backend.h"
#include "platform/input/mouse_mapping.h"
#include "platform/runtime/gxruntime.h"

void gxMouse::update() {
  if (!acquired) {
    input->pump();
    return;
  }
  MouseState state;
  if (!static_cast<MouseBackend*>(device)->read(&state)) return;
  GraphicsView view;
  if (input->runtime->graphicsView(&view)) {
    moveByMotion(axes, state.dx, state.dy, view);
    axes[2] += float(state.dz);
  }
  for (int b = 0; b < 3; ++b) {
    // Presses since the last read count even when the button is up again.
    for (int32_t i = 0; i < state.presses[b]; ++i) downEvent(b + 1);
    setDownState(b + 1, state.down[b]);
  }
}
