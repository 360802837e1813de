/*
 * Wraps a decoded sample for the program: the setters change pending pitch, volume and pan fields
 * and clear defaultsApplied, and each play copies those fields into sampleDefaults before handing
 * the sound to gxAudio. The destructor stops every mixer voice still reading the sample and
 * releases the sound's handle.
 */
#include "platform/audio/gxsound.h"

#include "core/util/handles.h"
#include "platform/audio/gxchannel.h"
#include "platform/audio/gxaudio.h"

gxSound::gxSound(gxAudio* audio, std::unique_ptr<SampleData> data)
    : audio(audio), sample(std::move(data)) {
  // A fresh sample plays at its file's rate, full volume, centred.
  sampleDefaults = Defaults{sample->rate, 255, 128, 128, false};
  frequency = sampleDefaults.frequency;
  volume = sampleDefaults.volume;
  pan = sampleDefaults.pan;
  priority = sampleDefaults.priority;
}

gxSound::~gxSound() {
  // This must happen before the sample member is destroyed, or a voice could still mix from freed
  // PCM.
  audio->mixer.stopSample(sample.get());
  handleRelease(handleId);
}

void gxSound::applyDefaults() {
  // Copies only after a setter has cleared the flag, so repeated plays with no change skip the
  // copy.
  if (defaultsApplied) return;
  sampleDefaults.frequency = frequency;
  sampleDefaults.volume = volume;
  sampleDefaults.pan = pan;
  sampleDefaults.priority = priority;
  defaultsApplied = true;
}

gxChannel* gxSound::play() {
  applyDefaults();
  return audio->playSound(this);
}

gxChannel* gxSound::play3d(const float position[3], const float velocity[3]) {
  applyDefaults();
  return audio->play3dSound(this, position, velocity);
}

// Loop goes straight into the defaults, unlike the other settings, which wait for the next play.
void gxSound::setLoop(bool loop) { sampleDefaults.loop = loop; }

void gxSound::setPitch(int32_t hz) {
  frequency = hz;
  defaultsApplied = false;
}

void gxSound::setVolume(float v) {
  volume = volumeByte(v);
  defaultsApplied = false;
}

void gxSound::setPan(float p) {
  pan = panByte(p);
  defaultsApplied = false;
}
