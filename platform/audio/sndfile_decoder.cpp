/*
 * Decodes files through libsndfile into 16-bit frames of at most two channels. openFileDecoder
 * reads headerless raw when asked; otherwise it tries libsndfile and then openFfmpegDecoder. Files
 * of one or two channels are read straight as shorts, and wider ones are read as floats and folded
 * down to stereo.
 */
#include <sndfile.h>

#include <vector>

#include "platform/audio/decoder.h"

namespace {

constexpr int kMaxRate = 768000;

class SndfileDecoder : public AudioDecoder {
 public:
  SndfileDecoder(SNDFILE* file, const SF_INFO& info) : file_(file), fileChannels_(info.channels) {
    // Any file of two or more channels is delivered as stereo.
    channels = fileChannels_ == 1 ? 1 : 2;
    rate = info.samplerate;
    // Float files are scaled to the 16-bit range instead of clipping.
    sf_command(file_, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
  }
  ~SndfileDecoder() override { sf_close(file_); }

  int read(int16_t* out, int max_frames) override {
    if (fileChannels_ <= 2) {
      sf_count_t n = sf_readf_short(file_, out, max_frames);
      return n > 0 ? int(n) : 0;
    }
    // More than two channels: even ones to the left, odd ones to the right.
    wide_.resize(size_t(max_frames) * fileChannels_);
    sf_count_t n = sf_readf_float(file_, wide_.data(), max_frames);
    if (n <= 0) return 0;
    // Each side sums about half the channels, so 2/n averages them: with 6 channels each side sums
    // 3 and share is 1/3.
    float share = 2.0f / float(fileChannels_);
    for (sf_count_t f = 0; f < n; ++f) {
      float sum[2] = {0.0f, 0.0f};
      for (int c = 0; c < fileChannels_; ++c) sum[c & 1] += wide_[size_t(f) * fileChannels_ + c];
      for (int side = 0; side < 2; ++side) {
        // Scaled from the -1 to 1 float range, then clamped to int16.
        float v = sum[side] * share * 32767.0f;
        v = v > 32767.0f ? 32767.0f : (v < -32768.0f ? -32768.0f : v);
        out[f * 2 + side] = int16_t(v);
      }
    }
    return int(n);
  }

  bool rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

 private:
  SNDFILE* file_;
  int fileChannels_;
  std::vector<float> wide_;
};

std::unique_ptr<AudioDecoder> openWith(const std::string& path, SF_INFO& info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return nullptr;
  // Rejects implausible headers, allowing 1 to 64 channels and 1 Hz to 768 kHz.
  if (info.channels < 1 || info.channels > 64 || info.samplerate < 1 || info.samplerate > kMaxRate) {
    sf_close(file);
    return nullptr;
  }
  return std::make_unique<SndfileDecoder>(file, info);
}

}  // namespace

std::unique_ptr<AudioDecoder> openSndfileDecoder(const std::string& path) {
  SF_INFO info{};
  return openWith(path, info);
}

std::unique_ptr<AudioDecoder> openRawDecoder(const std::string& path) {
  SF_INFO info{};
  // Raw files carry no header, so the format is given: little-endian 16-bit mono at 44,100 Hz.
  info.format = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
  info.channels = 1;
  info.samplerate = 44100;
  return openWith(path, info);
}

std::unique_ptr<AudioDecoder> openFileDecoder(const std::string& path, bool raw) {
  if (raw) return openRawDecoder(path);
  // A null from libsndfile falls through to FFmpeg.
  if (auto d = openSndfileDecoder(path)) return d;
  return openFfmpegDecoder(path);
}
