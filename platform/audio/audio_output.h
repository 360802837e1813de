// The sound card: an SDL audio device at 44,100 Hz, 16-bit stereo, whose
// callback thread asks the mixer for every buffer.
#pragma once
#include <SDL.h>

#include <memory>

class Mixer;

class AudioOutput {
 public:
  // Null when no output device can be opened.
  static std::unique_ptr<AudioOutput> open(Mixer* mixer);
  // Stops the callback before anything it uses goes away.
  ~AudioOutput();

 private:
  AudioOutput() = default;
  static void callback(void* mixer, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
};
