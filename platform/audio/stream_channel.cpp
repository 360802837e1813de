/*
 * Plays decoder output through mixer voices. StreamPlayback registers a StreamSource with the
 * feeder for its lifetime, and each start stops the old voice, takes a fresh ring from the source
 * and starts a stream voice at stream priority. gxPcmChannel owns a ring that a producer writes
 * into, widening mono to stereo because stream voices read stereo frames, and after detach it
 * forwards nothing to the mixer.
 */
#include "platform/audio/stream_channel.h"

#include <algorithm>

#include "platform/audio/gxaudio.h"

StreamPlayback::StreamPlayback(Mixer* mixer, StreamFeeder* feeder,
                               std::unique_ptr<AudioDecoder> decoder)
    : mixer(mixer), feeder_(feeder), source_(std::make_shared<StreamSource>(std::move(decoder))) {
  feeder_->add(source_);
}

StreamPlayback::~StreamPlayback() {
  stop();
  feeder_->remove(source_.get());
}

bool StreamPlayback::start() {
  // Stopping first means a replay never leaves a second voice on the old ring.
  stop();
  ring_ = source_->restart();
  VoiceStart s;
  s.stream = ring_.get();
  s.frequency = source_->rate();
  s.priority = Mixer::kStreamPriority;
  voice = mixer->play(s);
  // voice holds index -1 when no voice could be had.
  return voice.index >= 0;
}

void StreamPlayback::stop() {
  mixer->stop(voice);
  // With the default ref, later setters find no voice and do nothing.
  voice = VoiceRef();
}

gxPcmChannel::gxPcmChannel(gxAudio* audio, Mixer* mixer, int channels)
    : audio_(audio),
      mixer_(mixer),
      channels_(channels == 1 ? 1 : 2),
      ring_(std::make_shared<StreamRing>(kRingFrames)) {}

gxPcmChannel::~gxPcmChannel() {
  if (audio_) audio_->forgetPcm(this);
  detach();
}

void gxPcmChannel::detach() {
  if (mixer_) mixer_->stop(voice_);
  // With mixer_ null, every control call below does nothing, which keeps the channel inert once
  // the audio layer is gone.
  mixer_ = nullptr;
  audio_ = nullptr;
}

int gxPcmChannel::push(const int16_t* frames, int count) {
  if (count <= 0) return 0;
  if (channels_ == 2) return ring_->write(frames, count);
  // Only as many frames as the ring can take are widened: 100 mono frames with space 60 push 60,
  // each copied to both sides.
  int n = std::min(count, ring_->space());
  stereo_.resize(size_t(n) * 2);
  for (int i = 0; i < n; ++i) stereo_[size_t(i) * 2] = stereo_[size_t(i) * 2 + 1] = frames[i];
  return ring_->write(stereo_.data(), n);
}

int gxPcmChannel::space() const { return ring_->space(); }
void gxPcmChannel::finish() { ring_->finish(); }
int64_t gxPcmChannel::framesPlayed() const { return ring_->framesRead(); }

void gxPcmChannel::stop() {
  if (mixer_) mixer_->stop(voice_);
}
void gxPcmChannel::setPaused(bool paused) {
  if (mixer_) mixer_->setPaused(voice_, paused);
}
void gxPcmChannel::setPitch(int32_t hz) {
  if (mixer_) mixer_->setFrequency(voice_, hz);
}
void gxPcmChannel::setVolume(float volume) {
  if (mixer_) mixer_->setVolume(voice_, volumeByte(volume));
}
void gxPcmChannel::setPan(float pan) {
  if (mixer_) mixer_->setPan(voice_, panByte(pan));
}
bool gxPcmChannel::isPlaying() { return mixer_ && mixer_->isPlaying(voice_); }
