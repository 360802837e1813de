// A loaded sound. Its pitch, volume and pan are defaults for its next
// plays: channels already playing keep what they started with.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/sample_data.h"

class gxAudio;
class gxChannel;

class gxSound {
 public:
  gxSound(gxAudio* audio, std::unique_ptr<SampleData> sample);
  ~gxSound();

  // Null when no voice could be had.
  gxChannel* play();
  gxChannel* play3d(const float position[3], const float velocity[3]);
  void setLoop(bool loop);
  void setPitch(int32_t hz);
  void setVolume(float volume);
  void setPan(float pan);

  // What the sample plays with, set from the fields below at the next play.
  struct Defaults {
    int32_t frequency, volume, pan, priority;
    bool loop;
  };

  gxAudio* audio;
  bool defaultsApplied = true;
  int32_t frequency;  // Hz
  int32_t volume;     // 0 to 255
  int32_t pan;        // 0 to 255, 128 centre
  int32_t priority;
  std::unique_ptr<SampleData> sample;
  Defaults sampleDefaults;
  int32_t handleId = 0;

 private:
  void applyDefaults();
};
