#pragma once
#include "core/runtime/lifecycle.h"

bool quarn3d_create();
bool quarn3d_destroy();
void quarn3d_link(LinkCallback link);

// Called by the graphics commands: after Graphics3D has opened its mode, and
// before any mode changes or closes. Closing with no scene open does nothing.
void scene3d_open();
void scene3d_close();
