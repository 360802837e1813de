// The display side of the runtime object. Graphics cannot be opened yet, so
// every operation acts as it does without graphics.
#include "platform/input/mouse_mapping.h"
#include "platform/runtime/gxruntime.h"

void gxRuntime::closeGraphics(gxGraphics*) {}
void gxRuntime::paint() {}
void gxRuntime::backupGraphics() {}
void gxRuntime::restoreGraphics() {}
bool gxRuntime::graphicsView(GraphicsView*) { return false; }

bool gxRuntime::graphicsPoint(int32_t window_x, int32_t window_y, int32_t* x, int32_t* y) {
  GraphicsView view;
  if (!graphicsView(&view)) return false;
  windowToGraphics(window_x, window_y, view, x, y);
  return true;
}
