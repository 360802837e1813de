#pragma once
#include "core/runtime/lifecycle.h"

bool quarn3d_create();
bool quarn3d_destroy();
void quarn3d_link(LinkCallback link);
