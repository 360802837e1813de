#include "commands/graphics/graphics_module.h"

bool graphics_create() { return true; }

bool graphics_destroy() { return true; }

void graphics_link(LinkCallback) {}
