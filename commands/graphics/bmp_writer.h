// Writing a canvas as an uncompressed 24-bit bottom-up BMP file.
#pragma once
#include <string>

class gxCanvas;

// The canvas's whole surface (origin, handle and viewport play no part).
// False when the file cannot be created or written, or the canvas's pixels
// cannot be read one by one (a compressed texture); nothing is created then.
bool saveCanvasBMP(gxCanvas* canvas, const std::string& file);
