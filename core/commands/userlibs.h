// User libraries: shared objects whose functions a program calls through
// slots in its own data, filled at its start by _qnLoadLibs.
#pragma once
#include <cstdint>

#include "core/runtime/lifecycle.h"

// The table: per library its file name (zero-terminated), then per function
// its name (zero-terminated) and a u32, the address of the program's 8-byte
// slot; an empty function name ends a library, an empty library name the table.
void _qnLoadLibs(const uint8_t* table);

bool userlibs_destroy();
void userlibs_link(LinkCallback link);
