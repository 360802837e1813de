#pragma once
#include "core/runtime/lifecycle.h"

bool math_create();
void math_link(LinkCallback link);
