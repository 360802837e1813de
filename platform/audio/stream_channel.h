// Channels over streamed sound: files streamed from disk, music modules
// rendered ahead, and PCM pushed by a producer (movie sound).
#pragma once
#include <memory>
#include <vector>

#include "platform/audio/gxchannel.h"
#include "platform/audio/stream_feeder.h"

class gxAudio;

// A decoder played on a mixer voice through a ring the feeder fills.
class StreamPlayback {
 public:
  StreamPlayback(Mixer* mixer, StreamFeeder* feeder, std::unique_ptr<AudioDecoder> decoder);
  ~StreamPlayback();
  // Plays from the first frame, at the file's rate; false if no voice was free.
  bool start();
  void stop();

  Mixer* mixer;
  VoiceRef voice;

 private:
  StreamFeeder* feeder_;
  std::shared_ptr<StreamSource> source_;
  std::shared_ptr<StreamRing> ring_;  // kept alive while a voice may read it
};

// A sound file streamed from disk; plays once.
class gxStreamChannel : public gxChannel {
 public:
  gxStreamChannel(Mixer* mixer, StreamFeeder* feeder, std::unique_ptr<AudioDecoder> decoder)
      : playback(mixer, feeder, std::move(decoder)) {}
  void stop() override { playback.stop(); }
  void setPaused(bool paused) override { playback.mixer->setPaused(playback.voice, paused); }
  void setPitch(int32_t hz) override { playback.mixer->setFrequency(playback.voice, hz); }
  void setVolume(float volume) override {
    playback.mixer->setVolume(playback.voice, volumeByte(volume));
  }
  void setPan(float pan) override { playback.mixer->setPan(playback.voice, panByte(pan)); }
  void set3d(const float*, const float*) override {}
  bool isPlaying() override { return playback.mixer->isPlaying(playback.voice); }
  void replay() override { playback.start(); }

  StreamPlayback playback;
};

// A tracker module or MIDI song; loops until stopped. Pitch and pan do not
// apply to a song.
class gxMusicChannel : public gxChannel {
 public:
  gxMusicChannel(Mixer* mixer, StreamFeeder* feeder, std::unique_ptr<AudioDecoder> decoder)
      : playback(mixer, feeder, std::move(decoder)) {}
  void stop() override { playback.stop(); }
  void setPaused(bool paused) override { playback.mixer->setPaused(playback.voice, paused); }
  void setPitch(int32_t) override {}
  void setVolume(float volume) override {
    playback.mixer->setVolume(playback.voice, volumeByte(volume));
  }
  void setPan(float) override {}
  void set3d(const float*, const float*) override {}
  bool isPlaying() override { return playback.mixer->isPlaying(playback.voice); }
  void replay() override { playback.start(); }

  StreamPlayback playback;
};

// PCM that a producer pushes as it decodes it (the sound of a movie).
// Owned by the producer, who deletes it when done; push, space and finish
// may be called from the producer's own thread, everything else from the
// program's. After the audio layer is gone it plays nothing and takes
// nothing.
class gxPcmChannel : public gxChannel {
 public:
  ~gxPcmChannel() override;
  // Takes up to `count` interleaved frames of the channel's layout;
  // returns how many fitted (the rest is pushed again later).
  int push(const int16_t* frames, int count);
  // Frames that fit now.
  int space() const;
  // No more frames will come: the channel stops once they are played.
  void finish();
  // Frames the mixer has taken so far (the producer's audio clock).
  int64_t framesPlayed() const;

  void stop() override;
  void setPaused(bool paused) override;
  void setPitch(int32_t hz) override;
  void setVolume(float volume) override;
  void setPan(float pan) override;
  void set3d(const float*, const float*) override {}
  bool isPlaying() override;

  // About a second at 48 kHz.
  static constexpr int kRingFrames = 65536;

 private:
  friend class gxAudio;
  gxPcmChannel(gxAudio* audio, Mixer* mixer, int channels);
  void detach();

  gxAudio* audio_;
  Mixer* mixer_;
  int channels_;
  std::shared_ptr<StreamRing> ring_;
  VoiceRef voice_;
  std::vector<int16_t> stereo_;
};
