/*
 * StreamSource owns one decoder and feeds the ring it handed out most recently. restart() makes a
 * new ring and decodes a starting amount on the calling thread, and fill() tops that ring up to
 * capacity. Both hold the source's mutex, so the decoder and the ring pointer are touched by one
 * thread at a time. StreamFeeder keeps shared sources and calls fill() on each, either from its
 * own thread about every 10 ms or through direct fillAll() calls. When the decoder runs out, the
 * ring is finished and dropped, so later fills do nothing until the next restart().
 */
#include "platform/audio/stream_feeder.h"

#include <algorithm>
#include <chrono>

StreamSource::StreamSource(std::unique_ptr<AudioDecoder> decoder)
    : decoder_(std::move(decoder)), rate_(decoder_->rate) {
  // Both buffers hold kDecodeChunk stereo frames; a mono read uses only the first half of chunk_
  // and is widened into stereo_.
  chunk_.resize(size_t(kDecodeChunk) * 2);
  stereo_.resize(size_t(kDecodeChunk) * 2);
}

std::shared_ptr<StreamRing> StreamSource::restart() {
  std::lock_guard<std::mutex> hold(lock_);
  auto ring = std::make_shared<StreamRing>(kRingFrames);
  ring_ = ring;
  // The first call decodes from wherever the decoder stands; later calls must rewind, and if that
  // fails the new ring is finished empty, so the consumer sees it drained at once.
  if (started_ && !decoder_->rewind()) {
    ring->finish();
    return ring;
  }
  started_ = true;
  // Enough to start on; the feeder tops it up from here.
  fillLocked(kStartFrames);
  return ring;
}

void StreamSource::fill() {
  std::lock_guard<std::mutex> hold(lock_);
  fillLocked(kRingFrames);
}

void StreamSource::fillLocked(int most) {
  StreamRing* ring = ring_.get();
  if (!ring || ring->drained()) return;
  for (int done = 0; done < most;) {
    // Bounded by free space, chunk size and what is left of the quota, so write() always takes
    // every frame read; with 5000 free and 3000 left, at most min(3000, kDecodeChunk) are read.
    int room = std::min({ring->space(), kDecodeChunk, most - done});
    if (room <= 0) return;
    int n = decoder_->read(chunk_.data(), room);
    // Zero or negative means end or error: the ring is finished and dropped, so fill() is a no-op
    // until restart().
    if (n <= 0) {
      ring->finish();
      ring_.reset();
      return;
    }
    const int16_t* frames = chunk_.data();
    if (decoder_->channels == 1) {
      // Each mono sample is copied into both the left and right slots.
      for (int i = 0; i < n; ++i) stereo_[size_t(i) * 2] = stereo_[size_t(i) * 2 + 1] = chunk_[size_t(i)];
      frames = stereo_.data();
    }
    ring->write(frames, n);
    done += n;
  }
}

StreamFeeder::StreamFeeder(bool threaded) {
  if (threaded) thread_ = std::thread([this] { run(); });
}

StreamFeeder::~StreamFeeder() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void StreamFeeder::add(const std::shared_ptr<StreamSource>& source) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    sources_.push_back(source);
  }
  wake_.notify_all();
}

void StreamFeeder::remove(const StreamSource* source) {
  std::lock_guard<std::mutex> hold(lock_);
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(),
                                [&](const std::shared_ptr<StreamSource>& s) { return s.get() == source; }),
                 sources_.end());
}

void StreamFeeder::fillAll() {
  std::vector<std::shared_ptr<StreamSource>> now;
  {
    std::lock_guard<std::mutex> hold(lock_);
    now = sources_;
  }
  // Sources are filled from a copy outside lock_, so add() and remove() don't wait on decoding,
  // and a source removed mid-pass stays alive until the pass ends.
  for (const auto& s : now) s->fill();
}

void StreamFeeder::run() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!quit_) {
    if (sources_.empty()) {
      // With nothing to feed, sleeps until add() or the destructor notifies.
      wake_.wait(hold);
      continue;
    }
    // fillAll() takes lock_ itself, so it must be released first.
    hold.unlock();
    fillAll();
    hold.lock();
    // A ring holds most of a second: topping up every 10 ms is plenty.
    wake_.wait_for(hold, std::chrono::milliseconds(10));
  }
}
