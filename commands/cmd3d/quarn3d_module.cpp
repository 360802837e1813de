#include "commands/cmd3d/quarn3d_module.h"

bool quarn3d_create() { return true; }

bool quarn3d_destroy() { return true; }

void quarn3d_link(LinkCallback) {}
