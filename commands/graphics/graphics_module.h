#pragma once
#include "core/runtime/lifecycle.h"

bool graphics_create();
bool graphics_destroy();
void graphics_link(LinkCallback link);
