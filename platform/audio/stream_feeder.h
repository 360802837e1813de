// Streamed sound: a decoder that fills a ring ahead of the mixer, on the
// feeder's thread (or, offline, on the thread that renders).
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/decoder.h"
#include "platform/audio/stream_ring.h"

class StreamSource {
 public:
  explicit StreamSource(std::unique_ptr<AudioDecoder> decoder);

  // A new ring from the first frame on, partly filled already (program
  // thread); the previous ring is no longer fed.
  std::shared_ptr<StreamRing> restart();
  // Tops up the current ring; the end of the file finishes it.
  void fill();
  int rate() const { return rate_; }

  // Ring size: enough for the fastest voice over many mixing blocks.
  static constexpr int kRingFrames = 32768;
  // Decoded before a stream starts to play.
  static constexpr int kStartFrames = 8192;

 private:
  void fillLocked(int most);

  std::mutex lock_;  // the decoder and the ring pointer
  std::unique_ptr<AudioDecoder> decoder_;
  std::shared_ptr<StreamRing> ring_;
  bool started_ = false;
  int rate_;
  std::vector<int16_t> chunk_, stereo_;
};

class StreamFeeder {
 public:
  // Without a thread, fillAll() feeds the streams (offline rendering).
  explicit StreamFeeder(bool threaded);
  ~StreamFeeder();

  void add(const std::shared_ptr<StreamSource>& source);
  void remove(const StreamSource* source);
  // One pass over every stream.
  void fillAll();

 private:
  void run();

  std::mutex lock_;
  std::condition_variable wake_;
  std::vector<std::shared_ptr<StreamSource>> sources_;
  bool quit_ = false;
  std::thread thread_;
};
