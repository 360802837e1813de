#include "platform/audio/audio_path.h"

std::string audioFilePath(const std::string& name) {
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}
