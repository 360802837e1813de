#pragma once
#include <string>

// The name under which compiled code refers to a registered runtime symbol:
// "_" + a support-routine or type-record name, or "_f" + the lower-cased
// command name of a signature ("%LoadTexture$file%flags=1" -> "_floadtexture").
std::string importName(const char* registered);
