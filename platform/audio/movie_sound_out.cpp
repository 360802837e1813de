/*
 * Hands a movie's decoded audio to a gxPcmChannel. openMovieSound asks gxAudio for a stereo PCM
 * channel at the movie rate, and the wrapper forwards push and finish to it.
 */
#include "platform/audio/movie_sound_out.h"

#include "platform/audio/gxaudio.h"

namespace {

class PcmMovieSound : public gxMovieSound {
 public:
  explicit PcmMovieSound(gxPcmChannel* channel) : channel_(channel) {}
  // The movie owns the channel: closing it stops the sound.
  ~PcmMovieSound() override { delete channel_; }
  int32_t push(const int16_t* frames, int32_t count) override {
    // Returns how many frames fitted; the movie pushes the rest again.
    return channel_->push(frames, count);
  }
  void finish() override { channel_->finish(); }

 private:
  gxPcmChannel* channel_;
};

}  // namespace

std::unique_ptr<gxMovieSound> openMovieSound(gxAudio* audio) {
  if (!audio) return nullptr;
  gxPcmChannel* channel = audio->playPcm(gxMovieSound::RATE, 2);
  if (!channel) return nullptr;
  return std::make_unique<PcmMovieSound>(channel);
}
