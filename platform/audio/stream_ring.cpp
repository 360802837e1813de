/*
 * A fixed-size buffer of interleaved 16-bit stereo frames shared by one writer and one reader.
 * head_ and tail_ only grow; their difference is the fill level, and masking with a power-of-two
 * capacity gives the slot. Each side copies first and then publishes its counter with release,
 * which the other side reads with acquire.
 */
#include "platform/audio/stream_ring.h"

#include <algorithm>
#include <cstring>

StreamRing::StreamRing(int capacity_frames) {
  int64_t capacity = 1;
  while (capacity < capacity_frames) capacity <<= 1;
  data_.reset(new int16_t[capacity * 2]);
  mask_ = capacity - 1;
}

int StreamRing::space() const {
  return int(mask_ + 1 - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire)));
}

int StreamRing::available() const {
  return int(head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed));
}

int StreamRing::write(const int16_t* stereo, int frames) {
  int64_t head = head_.load(std::memory_order_relaxed);
  int n = std::min(frames, space());
  for (int done = 0; done < n;) {
    int64_t at = (head + done) & mask_;
    // Copies split at the wrap: with capacity 8, slot 6 and 5 frames, runs of 2 then 3.
    int run = int(std::min<int64_t>(n - done, mask_ + 1 - at));
    // Four bytes per frame: two 16-bit samples.
    std::memcpy(&data_[at * 2], stereo + done * 2, size_t(run) * 4);
    done += run;
  }
  head_.store(head + n, std::memory_order_release);
  return n;
}

void StreamRing::finish() { finished_.store(true, std::memory_order_release); }

int StreamRing::read(int16_t* stereo, int frames) {
  int64_t tail = tail_.load(std::memory_order_relaxed);
  int n = std::min(frames, available());
  for (int done = 0; done < n;) {
    int64_t at = (tail + done) & mask_;
    int run = int(std::min<int64_t>(n - done, mask_ + 1 - at));
    std::memcpy(stereo + done * 2, &data_[at * 2], size_t(run) * 4);
    done += run;
  }
  tail_.store(tail + n, std::memory_order_release);
  return n;
}

bool StreamRing::drained() const {
  // Finished is read first: a write that came before finish() is then seen.
  return finished_.load(std::memory_order_acquire) && available() == 0;
}
