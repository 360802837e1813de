// The audio layer: loads sounds, plays them on channels, streams music,
// plays tracker modules and MIDI songs, and keeps the 3D listener. Its mixer
// plays through the sound card, or, made offline, into buffers its caller
// asks for (tests).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/gxchannel.h"
#include "platform/audio/gxsound.h"
#include "platform/audio/mixer.h"
#include "platform/audio/stream_channel.h"
#include "platform/audio/stream_feeder.h"

class gxRuntime;
class AudioOutput;

class gxAudio {
 public:
  static constexpr int kVoices = 1024;
  static constexpr int kChannelTableSize = 4096;

  // With the sound card; null when no output device can be had.
  static gxAudio* open(gxRuntime* runtime);
  // Without a device: nothing plays until render() is called, which also
  // decodes the streams on the calling thread.
  static gxAudio* openOffline(gxRuntime* runtime, int voices = kVoices);
  ~gxAudio();

  // Null when the file cannot be read.
  gxSound* loadSound(const std::string& name, bool is3d);
  // The sound if it is live, else null.
  gxSound* verifySound(gxSound* sound);
  void freeSound(gxSound* sound);
  // Streams a file or plays a module or MIDI song; the same file (in any
  // letter case) restarts its channel. Null when the file cannot be played
  // or no voice is free for it.
  gxChannel* playMusic(const std::string& name, int32_t mode);
  // Null: no track can be played here.
  gxChannel* playCDTrack(int32_t track, int32_t mode);
  void set3dFactors(float rolloff, float doppler, float distance);
  void set3dListener(const float position[3], const float velocity[3], const float forward[3],
                     const float up[3]);

  // A channel that plays what a producer pushes (rate in Hz, 1 or 2
  // channels); null if no voice is free. The caller owns it.
  gxPcmChannel* playPcm(int32_t rate, int32_t channels);

  // Offline: mixes the next `frames` stereo frames.
  void render(int16_t* out, int frames);

  // Used by gxSound.
  gxChannel* playSound(gxSound* sound);
  gxChannel* play3dSound(gxSound* sound, const float position[3], const float velocity[3]);
  // Used by gxPcmChannel.
  void forgetPcm(gxPcmChannel* channel);

  gxRuntime* runtime;
  Mixer mixer;

  // Exposed for tests.
  int channelCount() const { return int(channel_list.size()); }
  int channelTableSize() const { return int(channel_table.size()); }
  int channelSlotOf(const gxChannel* channel) const;

 private:
  gxAudio(gxRuntime* runtime, int voices, bool threaded);
  VoiceStart startOf(const gxSound* sound) const;
  gxChannel* allocChannel(VoiceRef voice);

  StreamFeeder feeder_;
  std::unique_ptr<AudioOutput> output_;
  std::set<gxSound*> sound_set;
  std::vector<gxChannel*> channel_list;  // owns every channel, in creation order
  std::vector<gxSoundChannel*> channel_table;
  int next_channel = 0;
  std::map<std::string, gxChannel*> music_map;
  gxCDChannel* cd_channel;
  std::set<gxPcmChannel*> pcm_channels;
};
