#include "commands/cmd3d/quarn3d_module.h"

bool quarn3d_create() { return true; }

bool quarn3d_destroy() { return true; }

void quarn3d_link(LinkCallback) {}

// No 3D scene exists yet: the 3D engine and its commands will open and close
// it here.
void scene3d_open() {}

void scene3d_close() {}
