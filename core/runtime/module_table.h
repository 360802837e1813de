/*
 * Declares the module table and its row count for the run lifecycle.
 */
#pragma once
#include "core/runtime/lifecycle.h"

extern const CommandModule runtime_modules[];
extern const int runtime_module_count;
