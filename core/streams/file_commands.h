#pragma once
#include "core/runtime/lifecycle.h"

bool filesystem_create();
bool filesystem_destroy();
void filesystem_link(LinkCallback link);
