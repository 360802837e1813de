#pragma once
#include "core/runtime/lifecycle.h"

bool basic_create();
bool basic_destroy();
void basic_link(LinkCallback link);

// Logs the string and object counters to the debugger.
void RuntimeStats();
