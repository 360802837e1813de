// The software mixer: a fixed pool of voices, each playing a decoded sample
// or a stream ring with its own frequency (linear-interpolating resampler),
// volume, pan and, for 3D voices, the listener's model; summed in float and
// clamped to 16-bit stereo at 44,100 Hz.
//
// Threads: the program thread starts and changes voices, the audio thread
// (or an offline caller) renders. Both go through one lock; rendering takes
// it once per block of frames, so a change waits one block at most.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/audio/spatial.h"

struct SampleData;
class StreamRing;

// Names one use of a voice: stale once the voice ends or is given to
// another sound.
struct VoiceRef {
  int32_t index = -1;
  uint32_t generation = 0;
};

struct VoiceStart {
  const SampleData* sample = nullptr;  // a sample voice, or
  StreamRing* stream = nullptr;        // a stream voice (stereo frames)
  bool loop = false;                   // samples only
  int32_t frequency = 44100;           // Hz of the source
  int32_t volume = 255;                // 0 to 255
  int32_t pan = 128;                   // 0 left, 128 centre, 255 right
  int32_t priority = 128;              // a busy voice of lower priority can be taken
  bool paused = false;
  bool is3d = false;
  Vec3 position, velocity;
};

// Left and right gains of a pan from -1 to +1: the far side fades, the near
// side stays at full volume.
void panGains(float pan, float& left, float& right);
// A pan byte (0 to 255, 128 centre) as -1 to +1.
float panFromByte(int32_t pan);

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int32_t kMaxFrequency = 705600;
  // Priority of stream voices: no sample takes their voice.
  static constexpr int32_t kStreamPriority = 256;

  explicit Mixer(int voice_count);

  // A free voice, or the oldest of the lowest priority below the start's;
  // index -1 when there is none.
  VoiceRef play(const VoiceStart& start);
  void stop(VoiceRef voice);
  // True while the voice plays or is paused.
  bool isPlaying(VoiceRef voice);
  void setPaused(VoiceRef voice, bool paused);
  void setFrequency(VoiceRef voice, int32_t hz);
  void setVolume(VoiceRef voice, int32_t volume);
  void setPan(VoiceRef voice, int32_t pan);
  // Ignored by voices that are not 3D.
  void set3d(VoiceRef voice, Vec3 position, Vec3 velocity);
  // Stops every voice playing the sample (before it is freed).
  void stopSample(const SampleData* sample);

  void setListener(const Listener3d& listener);
  void setFactors(const Factors3d& factors);

  // Mixes `frames` interleaved stereo frames.
  void render(int16_t* out, int frames);

  int voiceCount() const { return int(voices_.size()); }
  int playingVoices();

 private:
  static constexpr int kBlock = 512;
  static constexpr int kWindowFrames = 1024;

  struct Voice {
    bool active = false;
    uint32_t generation = 0;
    uint64_t serial = 0;  // start order, for taking the oldest
    int32_t priority = 0;
    const SampleData* sample = nullptr;
    StreamRing* stream = nullptr;
    bool loop = false;
    uint64_t position = 0;  // source frames, 32.32 fixed point
    int32_t frequency = 0;
    int32_t volume = 255;
    int32_t pan = 128;
    bool paused = false;
    bool is3d = false;
    Vec3 position3d, velocity3d;
    // Stream voices: frames taken from the ring, resampled from here.
    std::vector<int16_t> window;
    int windowFrames = 0;
  };

  Voice* find(VoiceRef ref);
  void mixVoice(Voice& v, float* acc, int frames);
  bool mixSample(Voice& v, uint64_t step, float gl, float gr, float* acc, int frames);
  bool mixStream(Voice& v, uint64_t step, float gl, float gr, float* acc, int frames);

  std::mutex lock_;
  std::vector<Voice> voices_;
  uint64_t serial_ = 0;
  Listener3d listener_;
  Factors3d factors_;
  float acc_[kBlock * 2];
};
