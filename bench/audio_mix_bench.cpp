// Mixing one second of audio with 64 and with 1024 voices playing, mono and
// stereo samples at assorted rates, each voice's pitch changed every block.
// "realtime_fraction" is the share of a second of real time that mixing a
// second of audio takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sample_data.h"

namespace {

std::unique_ptr<SampleData> sineSample(int channels, int rate) {
  auto s = std::make_unique<SampleData>();
  s->channels = channels;
  s->rate = rate;
  s->frames = rate;  // one second
  s->pcm.resize(size_t(s->frames) * channels);
  for (int64_t i = 0; i < s->frames; ++i)
    for (int c = 0; c < channels; ++c)
      s->pcm[size_t(i) * channels + c] =
          int16_t(8000.0f * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / float(rate)));
  return s;
}

void MixOneSecond(benchmark::State& state) {
  const int voices = int(state.range(0));
  std::unique_ptr<SampleData> mono = sineSample(1, 22050), stereo = sineSample(2, 44100);
  Mixer mixer(voices);
  std::vector<VoiceRef> refs;
  for (int i = 0; i < voices; ++i) {
    VoiceStart s;
    s.sample = i % 4 == 0 ? stereo.get() : mono.get();
    s.loop = true;
    s.frequency = s.sample->rate;
    s.volume = 64 + i % 192;
    s.pan = i * 37 % 256;
    refs.push_back(mixer.play(s));
  }
  std::vector<int16_t> out(512 * 2);
  int32_t wobble = 0;
  double mixing_seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int block = 0; block < 44100 / 512 + 1; ++block) {
      wobble = (wobble + 1) % 64;
      for (int i = 0; i < voices; ++i)
        mixer.setFrequency(refs[size_t(i)], 16000 + (i * 331 + wobble * 97) % 40000);
      mixer.render(out.data(), 512);
    }
    benchmark::DoNotOptimize(out.data());
    mixing_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Each iteration mixes one second of audio.
  state.counters["realtime_fraction"] =
      benchmark::Counter(mixing_seconds, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(MixOneSecond)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
