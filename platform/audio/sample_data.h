// A sound decoded whole into memory: what the mixer plays samples from.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SampleData {
  std::vector<int16_t> pcm;  // interleaved
  int channels = 1;          // 1 or 2
  int64_t frames = 0;
  int rate = 44100;          // the file's own rate: the default frequency
  bool is3d = false;         // positioned by the listener when played
};

// Longer sounds are refused: a file that decodes to more is no sample.
constexpr int64_t kMaxSampleFrames = int64_t(1) << 26;

// Decodes a file (raw: 16-bit mono headerless). A 3D sound is mixed down
// to mono. Null when it cannot be read or is too long.
std::unique_ptr<SampleData> loadSampleData(const std::string& path, bool raw, bool is3d);
