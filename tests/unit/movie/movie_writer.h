// Movie files made by the tests with FFmpeg's encoders: frames of known
// colours (the left half one colour, the right half another) and, if asked,
// a square-wave sound track.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MovieRecipe {
  int width = 64, height = 48;
  int fps = 10;
  std::vector<uint32_t> left, right;  // RGB of each frame's two halves
  int soundRate = 0;                  // 0: no sound track
  int soundChannels = 1;
  int squarePeriod = 50;  // samples per period of the square wave
  int16_t amplitude = 8000;
  const char* codec = "mpeg4";
  const char* container = "avi";
};

// False when FFmpeg cannot write it (the reason goes to stderr).
bool writeMovie(const std::string& path, const MovieRecipe& recipe);
