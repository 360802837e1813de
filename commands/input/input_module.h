#pragma once
#include "core/runtime/lifecycle.h"

bool input_create();
bool input_destroy();
void input_link(LinkCallback link);
