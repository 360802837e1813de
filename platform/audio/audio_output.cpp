/*
 * Opens an SDL audio device for 16-bit stereo at the mixer's rate and unpauses it at once; from
 * then on SDL's audio thread calls the static callback, which passes each buffer to the Mixer
 * given as userdata.
 */
#include "platform/audio/audio_output.h"

#include "platform/audio/mixer.h"

std::unique_ptr<AudioOutput> AudioOutput::open(Mixer* mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  SDL_AudioSpec want{}, have{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;  // 11.6 ms
  want.callback = callback;
  want.userdata = mixer;
  // Any difference from this format is converted by SDL.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<AudioOutput> output(new AudioOutput());
  output->device_ = device;
  SDL_PauseAudioDevice(device, 0);
  return output;
}

AudioOutput::~AudioOutput() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::callback(void* mixer, Uint8* stream, int bytes) {
  // Bytes over four is the frame count, since each stereo frame holds two 16-bit samples.
  static_cast<Mixer*>(mixer)->render(reinterpret_cast<int16_t*>(stream), bytes / 4);
}
