/*
 * Mixes the voice pool into 16-bit stereo. render clears a float accumulator for each block, locks
 * once, and lets each active, unpaused voice add its resampled and panned frames. mixVoice folds
 * in the 3D model, turns the frequency into a 32.32 step and takes the sample or stream path,
 * freeing the voice when that path reports it finished. Voices are named by index plus generation,
 * so find rejects refs to voices that ended or were reused. Every public call takes lock_, and
 * find expects the caller to hold it already.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/sample_data.h"
#include "platform/audio/stream_ring.h"

namespace {

// Turns the low 32 bits of a 32.32 position into a 0 to 1 fraction.
constexpr float kFraction = 1.0f / 4294967296.0f;
constexpr float kSampleScale = 1.0f / 32768.0f;

float fractionOf(uint64_t position) { return float(uint32_t(position)) * kFraction; }

// Mixes C-channel frames while both interpolation neighbours lie below
// `limit` (the last frame's position); returns the output frames made.
template <int C>
int mixRun(const int16_t* src, uint64_t limit, uint64_t& position, uint64_t step, float gl,
           float gr, float* acc, int count) {
  // Ceiling of the distance to limit over step: the count of outputs whose position stays below
  // limit, so the right neighbour always exists. For example, limit 10<<32, position 9.5<<32 and
  // step 1<<31 give 1. The caller must ensure position < limit.
  uint64_t until_limit = (limit - position + step - 1) / step;
  int n = until_limit < uint64_t(count) ? int(until_limit) : count;
  uint64_t p = position;
  for (int i = 0; i < n; ++i) {
    // The integer part picks the frame, and C scales it to the interleaved index.
    const int16_t* s = src + size_t(p >> 32) * C;
    float f = fractionOf(p);
    if constexpr (C == 1) {
      float a = s[0];
      float v = a + (float(s[1]) - a) * f;
      acc[i * 2] += v * gl;
      acc[i * 2 + 1] += v * gr;
    } else {
      float l = s[0], r = s[1];
      acc[i * 2] += (l + (float(s[2]) - l) * f) * gl;
      acc[i * 2 + 1] += (r + (float(s[3]) - r) * f) * gr;
    }
    p += step;
  }
  position = p;
  return n;
}

}  // namespace

// Pan 0.5 gives left 0.5 and right 1; pan -0.5 gives left 1 and right 0.5; centre keeps both at 1.
void panGains(float pan, float& left, float& right) {
  left = pan > 0.0f ? 1.0f - pan : 1.0f;
  right = pan < 0.0f ? 1.0f + pan : 1.0f;
}

float panFromByte(int32_t pan) {
  if (pan <= 0) return -1.0f;
  if (pan >= 255) return 1.0f;
  // Bytes 0 to 128 span -1 to 0 in 128 steps, and bytes 128 to 255 span 0 to +1 in 127 steps, so
  // both ends reach ±1 exactly. For example, 64 gives -0.5 and 191 gives about 0.496.
  return pan < 128 ? float(pan - 128) / 128.0f : float(pan - 128) / 127.0f;
}

// The pool always has at least one voice.
Mixer::Mixer(int voice_count) : voices_(size_t(voice_count > 0 ? voice_count : 1)) {}

Mixer::Voice* Mixer::find(VoiceRef ref) {
  if (ref.index < 0 || ref.index >= int(voices_.size())) return nullptr;
  Voice& v = voices_[size_t(ref.index)];
  // A ref is live only while its slot is active and the generation still matches; after a stop or
  // a reuse, the old ref finds nothing.
  return v.active && v.generation == ref.generation ? &v : nullptr;
}

VoiceRef Mixer::play(const VoiceStart& start) {
  // A start with neither source gets the default ref, index -1.
  if (!start.sample && !start.stream) return {};
  std::lock_guard<std::mutex> hold(lock_);
  int chosen = -1;
  // The first free slot wins; taking a busy voice is tried only when none is free.
  for (size_t i = 0; i < voices_.size() && chosen < 0; ++i)
    if (!voices_[i].active) chosen = int(i);
  if (chosen < 0) {
    for (size_t i = 0; i < voices_.size(); ++i) {
      const Voice& v = voices_[i];
      // Only strictly lower priorities can be taken, so an equal priority never evicts. A stream
      // voice at kStreamPriority falls only to a start of higher priority.
      if (v.priority >= start.priority) continue;
      // Among the candidates, the lowest priority wins, and ties go to the smallest serial, the
      // one started first.
      if (chosen < 0 || v.priority < voices_[size_t(chosen)].priority ||
          (v.priority == voices_[size_t(chosen)].priority &&
           v.serial < voices_[size_t(chosen)].serial))
        chosen = int(i);
    }
  }
  if (chosen < 0) return {};
  Voice& v = voices_[size_t(chosen)];
  v.active = true;
  // Bumping the generation makes every ref from the slot's previous use stale.
  v.generation++;
  v.serial = ++serial_;
  v.priority = start.priority;
  v.sample = start.sample;
  // When both sources are set, the sample is used.
  v.stream = start.sample ? nullptr : start.stream;
  v.loop = start.loop;
  v.position = 0;
  v.frequency = std::clamp(start.frequency, 0, kMaxFrequency);
  v.volume = std::clamp(start.volume, 0, 255);
  v.pan = std::clamp(start.pan, 0, 255);
  v.paused = start.paused;
  v.is3d = start.is3d;
  v.position3d = start.position;
  v.velocity3d = start.velocity;
  // The window is allocated once per slot and kept across reuses, two int16 per stereo frame.
  if (v.stream && v.window.empty()) v.window.resize(size_t(kWindowFrames) * 2);
  v.windowFrames = 0;
  return {chosen, v.generation};
}

void Mixer::stop(VoiceRef ref) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ref)) {
    v->active = false;
    v->sample = nullptr;
    v->stream = nullptr;
  }
}

bool Mixer::isPlaying(VoiceRef ref) {
  std::lock_guard<std::mutex> hold(lock_);
  return find(ref) != nullptr;
}

void Mixer::setPaused(VoiceRef ref, bool paused) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ref)) v->paused = paused;
}

void Mixer::setFrequency(VoiceRef ref, int32_t hz) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ref)) v->frequency = std::clamp(hz, 0, kMaxFrequency);
}

void Mixer::setVolume(VoiceRef ref, int32_t volume) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ref)) v->volume = std::clamp(volume, 0, 255);
}

void Mixer::setPan(VoiceRef ref, int32_t pan) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ref)) v->pan = std::clamp(pan, 0, 255);
}

void Mixer::set3d(VoiceRef ref, Vec3 position, Vec3 velocity) {
  std::lock_guard<std::mutex> hold(lock_);
  Voice* v = find(ref);
  if (!v || !v->is3d) return;
  v->position3d = position;
  v->velocity3d = velocity;
}

void Mixer::stopSample(const SampleData* sample) {
  std::lock_guard<std::mutex> hold(lock_);
  for (Voice& v : voices_) {
    if (v.active && v.sample == sample) {
      v.active = false;
      v.sample = nullptr;
    }
  }
}

void Mixer::setListener(const Listener3d& listener) {
  std::lock_guard<std::mutex> hold(lock_);
  listener_ = listener;
}

void Mixer::setFactors(const Factors3d& factors) {
  std::lock_guard<std::mutex> hold(lock_);
  factors_ = factors;
}

int Mixer::playingVoices() {
  std::lock_guard<std::mutex> hold(lock_);
  int n = 0;
  for (const Voice& v : voices_) n += v.active;
  return n;
}

void Mixer::render(int16_t* out, int frames) {
  while (frames > 0) {
    int n = std::min(frames, kBlock);
    std::fill(acc_, acc_ + n * 2, 0.0f);
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (Voice& v : voices_)
        if (v.active && !v.paused) mixVoice(v, acc_, n);
    }
    for (int i = 0; i < n * 2; ++i) {
      // Scaled by 32767 and clamped, so voices that sum above full scale clip instead of wrapping.
      float s = acc_[i] * 32767.0f;
      s = s > 32767.0f ? 32767.0f : s;
      s = s < -32768.0f ? -32768.0f : s;
      out[i] = int16_t(s);
    }
    out += n * 2;
    frames -= n;
  }
}

void Mixer::mixVoice(Voice& v, float* acc, int frames) {
  float gain = float(v.volume) * (1.0f / 255.0f);
  float pan = panFromByte(v.pan);
  float frequency = float(v.frequency);
  if (v.is3d) {
    // 3D scales the gain and pitch and replaces the byte pan entirely.
    Spatial s = spatialize(listener_, factors_, v.position3d, v.velocity3d);
    gain *= s.gain;
    pan = s.pan;
    frequency *= s.pitch;
  }
  if (frequency > float(kMaxFrequency)) frequency = float(kMaxFrequency);
  // A voice without frequency stands still and makes no sound.
  if (!(frequency >= 1.0f)) return;
  // Source frames per output frame in 32.32: 22050 Hz gives 0.5, a step of 2^31; 88200 Hz gives
  // 2^33.
  uint64_t step = uint64_t(double(frequency) * 4294967296.0 / double(kRate));
  float left, right;
  panGains(pan, left, right);
  // kSampleScale is folded into the gains, so each voice adds roughly -1 to 1 to the accumulator.
  float gl = gain * left * kSampleScale, gr = gain * right * kSampleScale;
  bool alive = v.sample ? mixSample(v, step, gl, gr, acc, frames)
                        : mixStream(v, step, gl, gr, acc, frames);
  if (!alive) {
    v.active = false;
    v.sample = nullptr;
    v.stream = nullptr;
  }
}

bool Mixer::mixSample(Voice& v, uint64_t step, float gl, float gr, float* acc, int frames) {
  const SampleData& s = *v.sample;
  // An empty sample ends the voice at once.
  if (s.frames <= 0) return false;
  const int16_t* src = s.pcm.data();
  const int c = s.channels;
  // Below limit, both neighbours lie inside the sample and mixRun handles them; between limit and
  // length only the last frame is mixed, one output at a time.
  const uint64_t limit = uint64_t(s.frames - 1) << 32;
  const uint64_t length = uint64_t(s.frames) << 32;
  int done = 0;
  while (done < frames) {
    if (v.position < limit) {
      done += c == 1 ? mixRun<1>(src, limit, v.position, step, gl, gr, acc + done * 2, frames - done)
                     : mixRun<2>(src, limit, v.position, step, gl, gr, acc + done * 2, frames - done);
      continue;
    }
    if (v.position < length) {
      // The last frame leads to the first when looping, else to silence.
      const int16_t* last = src + size_t(s.frames - 1) * c;
      float f = fractionOf(v.position);
      for (int side = 0; side < 2; ++side) {
        float a = last[side % c];
        // side % c reuses the single mono channel for both sides.
        float b = v.loop ? float(src[side % c]) : 0.0f;
        acc[done * 2 + side] += (a + (b - a) * f) * (side ? gr : gl);
      }
      v.position += step;
      ++done;
      continue;
    }
    if (!v.loop) return false;
    // Wraps past the end and keeps the fractional overshoot: with 10 frames, position 10.25
    // resumes at 0.25.
    v.position %= length;
  }
  return true;
}

bool Mixer::mixStream(Voice& v, uint64_t step, float gl, float gr, float* acc, int frames) {
  int16_t* w = v.window.data();
  int done = 0;
  while (done < frames) {
    int have = v.windowFrames;
    // Interpolation needs two frames, so with fewer than two the window is refilled first.
    uint64_t limit = have >= 1 ? uint64_t(have - 1) << 32 : 0;
    if (have >= 2 && v.position < limit) {
      done += mixRun<2>(w, limit, v.position, step, gl, gr, acc + done * 2, frames - done);
      continue;
    }
    // Keep the frames still needed, then take more from the ring.
    uint64_t drop = std::min<uint64_t>(v.position >> 32, uint64_t(have));
    // Moves the kept frames to the front, 4 bytes per stereo frame.
    std::memmove(w, w + drop * 2, size_t(have - int(drop)) * 4);
    have -= int(drop);
    v.position -= drop << 32;
    int got = v.stream->read(w + have * 2, kWindowFrames - have);
    v.windowFrames = have + got;
    // Nothing came: either the stream is over, or it is late and the voice
    // waits in silence.
    if (got == 0) return !v.stream->drained();
  }
  return true;
}
