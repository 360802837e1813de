// The display side of the runtime object. Graphics cannot be opened yet, so
// every operation acts as it does without graphics.
#include "platform/runtime/gxruntime.h"

void gxRuntime::closeGraphics(gxGraphics*) {}
void gxRuntime::paint() {}
void gxRuntime::backupGraphics() {}
void gxRuntime::restoreGraphics() {}
bool gxRuntime::graphicsPoint(int32_t, int32_t, int32_t*, int32_t*) { return false; }
