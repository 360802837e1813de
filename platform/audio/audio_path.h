// The one place where the audio layer turns a file name a program gave into
// the path it opens.
#pragma once
#include <string>

// Programs name files the Windows way: "\" separates like "/".
std::string audioFilePath(const std::string& name);
