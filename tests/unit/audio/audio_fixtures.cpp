/*
 * Builds sound files for the audio tests and measures what the mixer renders from them. Sine tones
 * are written through libsndfile, as raw 16-bit samples, or through FFmpeg encoders and muxers. A
 * four-channel module and a one-note MIDI file are assembled byte by byte. renderFrames pulls
 * interleaved stereo from an offline gxAudio, and side picks one channel as floats. rms, peak,
 * zeroCrossings and toneHz reduce that channel to the numbers the tests compare.
 */
#include "tests/unit/audio/audio_fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/audio/gxaudio.h"

std::string freshDir(const std::string& name) {
  // The process id in the name keeps concurrent test processes apart. Emptying the folder first
  // keeps files from an earlier run with the same name out.
  std::string dir = testing::TempDir() + "/audio_" + name + "_" + std::to_string(getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

bool writeBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // fclose runs even after a short write, and either failure makes the result false.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

namespace {
// Every channel gets the same sample, so a stereo tone is identical on both sides. The frame count
// truncates: 0.0005 s at 44100 Hz is 22.05, giving 22 frames.
std::vector<float> tone(float hz, float seconds, int rate, int channels, float amplitude) {
  int frames = int(seconds * float(rate));
  std::vector<float> v(size_t(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      v[size_t(i) * channels + c] =
          amplitude * std::sin(2.0f * 3.14159265f * hz * float(i) / float(rate));
  return v;
}
}  // namespace

bool writeTone(const std::string& path, int format, float hz, float seconds, int rate, int channels,
               float amplitude) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  std::vector<float> v = tone(hz, seconds, rate, channels, amplitude);
  // sf_writef_float counts frames, not samples, so the interleaved length is divided by the
  // channel count.
  sf_count_t frames = sf_count_t(v.size()) / channels;
  bool ok = sf_writef_float(f, v.data(), frames) == frames;
  return sf_close(f) == 0 && ok;
}

bool writeRawTone(const std::string& path, float hz, float seconds, int rate) {
  std::vector<float> v = tone(hz, seconds, rate, 1, 0.5f);
  std::string bytes;
  for (float s : v) {
    // At amplitude 0.5, values stay within about ±16383. The low byte is written first, giving
    // little-endian samples.
    int16_t i = int16_t(s * 32767.0f);
    bytes.push_back(char(i & 0xFF));
    bytes.push_back(char((i >> 8) & 0xFF));
  }
  return writeBytes(path, bytes);
}

bool encodeTone(const std::string& path, const char* codec_name, const char* container, float hz,
                float seconds, int rate) {
  const AVCodec* codec = avcodec_find_encoder_by_name(codec_name);
  // Fails without writing anything when the FFmpeg build lacks the named encoder.
  if (!codec) return false;
  AVFormatContext* fmt = nullptr;
  if (avformat_alloc_output_context2(&fmt, nullptr, container, path.c_str()) < 0) return false;
  AVStream* stream = avformat_new_stream(fmt, nullptr);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->sample_rate = rate;
  // The encoder's first listed sample format is used. With one channel, planar and packed layouts
  // both keep all samples in data[0].
  ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&ctx->ch_layout, 1);
  ctx->bit_rate = 64000;
  // Containers that want codec headers up front need this flag before avcodec_open2 runs.
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The setup steps run in order and stop at the first failure. A false ok then skips encoding,
  // but the cleanup below still runs.
  bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 &&
            avcodec_parameters_from_context(stream->codecpar, ctx) >= 0 &&
            avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 &&
            avformat_write_header(fmt, nullptr) >= 0;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  int total = int(seconds * float(rate)), done = 0;
  // Encoders with a fixed frame size get exactly that many samples per frame; others get 1024.
  // Every chunk is full, so the tone can run past seconds: 0.1 s at 44100 Hz is 4410 samples, sent
  // as five 1024-sample chunks, or 5120 samples.
  int chunk = ctx->frame_size > 0 ? ctx->frame_size : 1024;
  // Takes every packet the encoder has ready, rescales its timestamps from the codec's time base
  // to the stream's, and interleaves it into the file.
  auto drain = [&] {
    while (avcodec_receive_packet(ctx, packet) == 0) {
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = 0;
      av_interleaved_write_frame(fmt, packet);
    }
  };
  while (ok && done < total) {
    frame->nb_samples = chunk;
    frame->format = ctx->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
    frame->sample_rate = rate;
    ok = av_frame_get_buffer(frame, 0) >= 0;
    for (int i = 0; ok && i < chunk; ++i) {
      float s = 0.5f * std::sin(2.0f * 3.14159265f * hz * float(done + i) / float(rate));
      if (ctx->sample_fmt == AV_SAMPLE_FMT_S16 || ctx->sample_fmt == AV_SAMPLE_FMT_S16P)
        reinterpret_cast<int16_t*>(frame->data[0])[i] = int16_t(s * 32767.0f);
      else
        reinterpret_cast<float*>(frame->data[0])[i] = s;
    }
    // The timestamp is the index of the chunk's first sample.
    frame->pts = done;
    ok = ok && avcodec_send_frame(ctx, frame) >= 0;
    drain();
    // Releasing the buffer makes the next av_frame_get_buffer allocate a fresh one.
    av_frame_unref(frame);
    done += chunk;
  }
  if (ok) {
    // A null frame starts draining, so the samples the encoder still holds are flushed before the
    // trailer is written.
    avcodec_send_frame(ctx, nullptr);
    drain();
    ok = av_write_trailer(fmt) >= 0;
  }
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  // pb stays null if avio_open was never reached, and avio_closep resets it after closing.
  if (fmt->pb) avio_closep(&fmt->pb);
  avformat_free_context(fmt);
  return ok;
}

bool writeModule(const std::string& path) {
  // Layout: 20-byte title, 31 sample headers of 30 bytes each, song length, restart byte, a
  // 128-entry order table, the "M.K." tag, one pattern, then the sample data.
  std::string m(20, '\0');  // title
  m.replace(0, 4, "test");
  const int sample_words = 16;  // 32 bytes: one square cycle
  for (int s = 0; s < 31; ++s) {
    std::string header(30, '\0');
    if (s == 0) {
      // Only the first instrument has data. Lengths are big-endian counts of 16-bit words, and a
      // loop as long as the sample repeats all of it.
      header[22] = char(sample_words >> 8);
      header[23] = char(sample_words & 0xFF);
      header[24] = 0;   // finetune
      header[25] = 64;  // volume
      header[26] = 0;   // loop start (words)
      header[27] = 0;
      header[28] = char(sample_words >> 8);  // loop length (words)
      header[29] = char(sample_words & 0xFF);
    }
    m += header;
  }
  m += char(1);     // song length
  m += char(127);   // restart byte
  std::string order(128, '\0');
  m += order;
  m += "M.K.";
  // One pattern holds 64 rows of 4 channels, each cell 4 bytes.
  std::string pattern(64 * 4 * 4, '\0');
  // Row 0, channel 1: sample 1, period 214 (C-3).
  pattern[0] = char((0 & 0xF0) | (214 >> 8));
  pattern[1] = char(214 & 0xFF);
  // The sample number's low nibble sits in the top of the third byte; its high nibble would sit in
  // the top of the first byte, which is zero here.
  pattern[2] = char(1 << 4);
  m += pattern;
  // Writes 32 bytes: 16 at +100, then 16 at -100, one square cycle that the loop repeats.
  for (int i = 0; i < sample_words * 2; ++i) m += char(i < sample_words ? 100 : -100);
  return writeBytes(path, m);
}

bool writeMidi(const std::string& path) {
  // Header chunk of length 6: format 0, one track.
  std::string header = std::string("MThd") + std::string("\0\0\0\6", 4) + std::string("\0\0", 2) +
                       std::string("\0\1", 2) + std::string("\0\x60", 2);  // 96 ticks per beat
  std::string events;
  events += std::string("\0\xC0\0", 3);          // program 0
  events += std::string("\0\x90\x3C\x70", 4);    // note on C4
  // Delta times are variable-length numbers: 0x81 0x40 is 1 * 128 + 64 = 192 ticks.
  events += std::string("\x81\x40\x80\x3C\0", 5);  // 192 ticks (1 s at 120 bpm), note off
  events += std::string("\0\xFF\x2F\0", 4);      // end of track
  std::string track = "MTrk";
  // The track length is big-endian and counts only the event bytes.
  uint32_t n = uint32_t(events.size());
  track += char(n >> 24);
  track += char(n >> 16);
  track += char(n >> 8);
  track += char(n);
  return writeBytes(path, header + track + events);
}

std::vector<int16_t> renderFrames(gxAudio* audio, int frames) {
  // Two samples per frame, left then right.
  std::vector<int16_t> out(size_t(frames) * 2);
  audio->render(out.data(), frames);
  return out;
}

std::vector<float> side(const std::vector<int16_t>& stereo, int which, int from, int to) {
  int frames = int(stereo.size() / 2);
  // A negative or too-large to means the end of the buffer. from is used as given.
  if (to < 0 || to > frames) to = frames;
  std::vector<float> v;
  // Dividing by 32768 maps full scale to the range [-1, 1).
  for (int i = from; i < to; ++i) v.push_back(float(stereo[size_t(i) * 2 + which]) / 32768.0f);
  return v;
}

float rms(const std::vector<float>& v) {
  // An empty signal gives 0 instead of a division by zero.
  if (v.empty()) return 0.0f;
  double sum = 0.0;
  for (float s : v) sum += double(s) * s;
  return float(std::sqrt(sum / double(v.size())));
}

float peak(const std::vector<float>& v) {
  float p = 0.0f;
  for (float s : v) p = std::fmax(p, std::fabs(s));
  return p;
}

int zeroCrossings(const std::vector<float>& v) {
  int count = 0, last = 0;
  for (float s : v) {
    // Samples within ±0.01 count as no sign. Noise near silence therefore adds no crossings, and a
    // sign change across such a gap still counts once.
    int sign = s > 0.01f ? 1 : (s < -0.01f ? -1 : 0);
    if (sign == 0) continue;
    if (last != 0 && sign != last) ++count;
    last = sign;
  }
  return count;
}

float toneHz(const std::vector<float>& v) {
  // A sine crosses zero twice per cycle: 200 crossings over 44100 samples gives 100 Hz. The rate
  // is fixed, so the input must have been rendered at 44,100 Hz.
  return v.empty() ? 0.0f : float(zeroCrossings(v)) / 2.0f * 44100.0f / float(v.size());
}
