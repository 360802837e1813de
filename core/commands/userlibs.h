#pragma once
#include "core/runtime/lifecycle.h"

bool userlibs_destroy();
void userlibs_link(LinkCallback link);
