// A movie file decoded with FFmpeg: its video frames in presentation order,
// each made current when it is due, and its sound resampled and pushed to a
// gxMovieSound. Reads local files only: FFmpeg is restricted to the file
// protocol and to single-file movie containers, so neither the name nor the
// file's contents can make it open a network address, another protocol or
// other files (playlists, image sequences, concatenation lists).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/movie_sound.h"
#include "platform/gfx/surface.h"

class MovieDecoder {
 public:
  // A regular file at a real path; null when it holds no video stream with
  // a decoder. Whether a first frame can be decoded tells the first
  // advanceTo.
  static std::unique_ptr<MovieDecoder> open(const std::string& path);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  int32_t width() const;
  int32_t height() const;
  bool hasSound() const;
  // Where the sound goes, given before the first advanceTo; without one it
  // is skipped.
  void setSound(std::unique_ptr<gxMovieSound> sound);

  enum class Step { NEW_FRAME, SAME_FRAME, ENDED };
  // Makes current the last frame due at `ms` milliseconds from the start
  // (the first frame at 0), decoding and dropping the frames passed over,
  // and keeps the sound about half a second ahead. ENDED once the last
  // frame's time is over or nothing more can be decoded.
  Step advanceTo(int64_t ms);
  // Writes the current frame into pixels of a surface format.
  bool convertFrame(uint8_t* bits, int32_t pitch, const PixelFormatDesc& format);

 private:
  struct State;
  MovieDecoder();
  std::unique_ptr<State> s;
};
