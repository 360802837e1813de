#pragma once
#include <string>

class gxRuntime;

// The answer to SystemProperty for a key (matched in lower case); "" for an
// unknown key or a value this system does not have.
std::string systemProperty(gxRuntime* runtime, const std::string& key);
