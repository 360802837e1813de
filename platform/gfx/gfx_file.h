// Opening the image and texture files programs name.
#pragma once
#include <cstdio>
#include <string>

// Opens a file named the Windows way for binary reading, or null.
FILE* openGfxFile(const std::string& name);
