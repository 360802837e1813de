/*
 * Decodes a whole file into a SampleData by reading fixed-size chunks until the decoder returns
 * nothing, and for 3D sounds averages stereo into mono in place.
 */
#include "platform/audio/sample_data.h"

#include "platform/audio/decoder.h"

std::unique_ptr<SampleData> loadSampleData(const std::string& path, bool raw, bool is3d) {
  std::unique_ptr<AudioDecoder> decoder = openFileDecoder(path, raw);
  if (!decoder) return nullptr;
  auto sample = std::make_unique<SampleData>();
  sample->rate = decoder->rate;
  sample->is3d = is3d;
  int in_channels = decoder->channels;
  std::vector<int16_t> chunk(size_t(kDecodeChunk) * in_channels);
  std::vector<int16_t> pcm;
  int64_t frames = 0;
  for (;;) {
    int n = decoder->read(chunk.data(), kDecodeChunk);
    if (n <= 0) break;
    frames += n;
    // Checked after each chunk, so memory stays bounded near the limit.
    if (frames > kMaxSampleFrames) return nullptr;
    pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + size_t(n) * in_channels);
  }
  if (in_channels == 2 && is3d) {
    for (int64_t f = 0; f < frames; ++f)
      pcm[size_t(f)] = int16_t((int32_t(pcm[size_t(f) * 2]) + pcm[size_t(f) * 2 + 1]) / 2);
    pcm.resize(size_t(frames));
    in_channels = 1;
  }
  pcm.shrink_to_fit();
  sample->pcm = std::move(pcm);
  sample->channels = in_channels;
  sample->frames = frames;
  return sample;
}
