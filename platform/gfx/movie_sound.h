// Where the sound of a movie goes: the movie decodes and resamples it and
// pushes interleaved 16-bit stereo frames at 44,100 Hz as it goes.
#pragma once
#include <cstdint>

class gxMovieSound {
 public:
  static constexpr int32_t RATE = 44100;
  virtual ~gxMovieSound() = default;
  // Takes up to `count` frames and answers how many it took; the movie
  // keeps the rest and pushes them again later.
  virtual int32_t push(const int16_t* frames, int32_t count) = 0;
  // No more frames will come.
  virtual void finish() = 0;
};
