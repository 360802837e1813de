// Channels: what a program holds to control a playing sound. Four kinds, one
// per way of playing: sample voices, streams, music modules and the CD.
#pragma once
#include <cstdint>

#include "platform/audio/mixer.h"

class gxChannel {
 public:
  virtual ~gxChannel();
  virtual void stop() = 0;
  virtual void setPaused(bool paused) = 0;
  virtual void setPitch(int32_t hz) = 0;
  virtual void setVolume(float volume) = 0;  // 0 to 1
  virtual void setPan(float pan) = 0;        // -1 to +1
  virtual void set3d(const float position[3], const float velocity[3]) = 0;
  virtual bool isPlaying() = 0;
  // Stream and music channels: play again from the start.
  virtual void replay() {}

  int32_t handleId = 0;  // the program's name for it, given on first hand-out
};

// Volume 0 to 1 as a byte, truncated (x86 style) and clamped.
int32_t volumeByte(float volume);
// Pan -1 to +1 as a byte (128 centre), truncated and clamped.
int32_t panByte(float pan);
Vec3 toVec3(const float v[3]);

// A sample playing on a mixer voice. The object outlives its sounds: the
// layer binds it to each new voice it is reused for.
class gxSoundChannel : public gxChannel {
 public:
  explicit gxSoundChannel(Mixer* mixer) : mixer(mixer) {}
  void stop() override { mixer->stop(voice); }
  void setPaused(bool paused) override { mixer->setPaused(voice, paused); }
  void setPitch(int32_t hz) override { mixer->setFrequency(voice, hz); }
  void setVolume(float volume) override { mixer->setVolume(voice, volumeByte(volume)); }
  void setPan(float pan) override { mixer->setPan(voice, panByte(pan)); }
  void set3d(const float position[3], const float velocity[3]) override {
    mixer->set3d(voice, toVec3(position), toVec3(velocity));
  }
  bool isPlaying() override { return mixer->isPlaying(voice); }

  Mixer* mixer;
  VoiceRef voice;  // index -1 before first use
};

// The CD player's channel. No CD drive can be reached on this platform, so
// nothing ever plays on it.
class gxCDChannel : public gxChannel {
 public:
  // False: there is no disc to play (mode as cdPlayMode gives it).
  bool play(int32_t track, int32_t mode);
  void stop() override { playing_ = false; }
  void setPaused(bool) override {}
  void setPitch(int32_t) override {}
  void setVolume(float) override {}
  void setPan(float) override {}
  void set3d(const float*, const float*) override {}
  bool isPlaying() override { return playing_; }

 private:
  bool playing_ = false;
};

enum CdPlayMode { CD_CONTINUOUS = 0, CD_ONCE = 1, CD_LOOPED = 2 };
// PlayCDTrack's mode (1 once, 2 looped, 3 on to the end of the disc).
CdPlayMode cdPlayMode(int32_t mode);
