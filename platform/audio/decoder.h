// Audio decoders: each turns a file into 16-bit PCM frames, mono or stereo,
// at the file's own rate. A decoder is used by one thread at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  // Up to `max_frames` interleaved frames of `channels` samples; 0 at the
  // end and after a decoding error. Looping decoders never end.
  virtual int read(int16_t* out, int max_frames) = 0;
  // Back to the first frame; false if the file cannot go back.
  virtual bool rewind() = 0;

  int channels = 2;  // 1 or 2
  int rate = 44100;  // frames per second
};

// The frames decoders hand out per read call, at most.
constexpr int kDecodeChunk = 4096;

// Headerless 16-bit signed little-endian mono at 44,100 Hz.
std::unique_ptr<AudioDecoder> openRawDecoder(const std::string& path);
// WAV, AIFF, OGG, FLAC, MP3 and the other formats libsndfile reads.
std::unique_ptr<AudioDecoder> openSndfileDecoder(const std::string& path);
// What libsndfile cannot read (WMA, ASF and the rest FFmpeg knows).
std::unique_ptr<AudioDecoder> openFfmpegDecoder(const std::string& path);
// Tracker modules (MOD, S3M, XM, IT, ...); renders stereo at 44,100 Hz and loops.
std::unique_ptr<AudioDecoder> openModuleDecoder(const std::string& path);
// Standard MIDI files through a General MIDI sound font; loops.
std::unique_ptr<AudioDecoder> openMidiDecoder(const std::string& path);

// A sample or stream file: raw when asked, else libsndfile, else FFmpeg.
// Null when none can read it.
std::unique_ptr<AudioDecoder> openFileDecoder(const std::string& path, bool raw);
// A music file: MIDI by its header, anything else as a tracker module.
std::unique_ptr<AudioDecoder> openMusicDecoder(const std::string& path);
