// A single-producer, single-consumer ring of 16-bit stereo frames: a decoder
// (or any producer) writes on its thread, the mixer reads on the audio
// thread. No locks; the two sides meet only through the two counters.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

class StreamRing {
 public:
  // Capacity is rounded up to a power of two.
  explicit StreamRing(int capacity_frames);

  // Producer side.
  int space() const;
  // Copies up to `frames` interleaved stereo frames; returns how many fitted.
  int write(const int16_t* stereo, int frames);
  // Nothing more will be written.
  void finish();

  // Consumer side.
  int available() const;
  // Copies up to `frames` frames out; returns how many there were.
  int read(int16_t* stereo, int frames);
  // Finished and drained.
  bool drained() const;
  // Frames the consumer has taken so far.
  int64_t framesRead() const { return tail_.load(std::memory_order_acquire); }

 private:
  std::unique_ptr<int16_t[]> data_;
  int64_t mask_;
  std::atomic<int64_t> head_{0};  // frames written, ever
  std::atomic<int64_t> tail_{0};  // frames read, ever
  std::atomic<bool> finished_{false};
};
