// The one place where the audio layer turns a file name a program gave into
// the path it opens.
#pragma once
#include <string>

// Through the path resolver; "" when the name finds no regular file.
std::string audioFilePath(const std::string& name);
