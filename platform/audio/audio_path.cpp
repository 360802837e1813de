#include "platform/audio/audio_path.h"

#include "platform/runtime/path_resolver.h"

std::string audioFilePath(const std::string& name) { return resolveForReading(name); }
