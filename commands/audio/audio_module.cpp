/*
 * Connects the sound and channel commands to one audio device held in gx_audio: audio_create opens
 * it, audio_destroy closes it, and audio_link registers every command under a signature string.
 * Commands take and return integer handles. A sound handle is resolved by soundArg through
 * checkedHandle, while channelArg uses a plain handleLookup, so a channel command given a dead or
 * unknown id does nothing. New handles come from handOut, and a null sound or channel becomes 0.
 * Loading and music commands return 0 when no device is open.
 */
#include "commands/audio/audio_module.h"

#include "core/runtime/handle_check.h"
#include "core/runtime/thunk.h"
#include "platform/audio/gxaudio.h"
#include "platform/runtime/gxruntime.h"

// Stays null until audio_create, and also when the runtime opens no device; LoadSound, PlayMusic
// and PlayCDTrack check it before use.
gxAudio* gx_audio = nullptr;

namespace {

// 0 is no sound; any other id must name a live one.
gxSound* soundArg(int32_t id) {
  if (!id) return nullptr;
  return checkedHandle<gxSound>(id, handleMask(HK_SOUND), "Sound does not exist");
}

// 0 and ids that name no live channel are ignored.
gxChannel* channelArg(int32_t id) {
  if (!id) return nullptr;
  return static_cast<gxChannel*>(handleLookup(id, handleMask(HK_CHANNEL)));
}

int32_t soundHandle(gxSound* sound) {
  // A null sound, such as one the device failed to load, maps to handle 0, which soundArg reads
  // back as no sound.
  return sound ? handOut(sound->handleId, HK_SOUND, sound) : 0;
}

int32_t channelHandle(gxChannel* channel) {
  return channel ? handOut(channel->handleId, HK_CHANNEL, channel) : 0;
}

int32_t load(qnStr* filename, bool is3d) {
  // The filename is taken before the device check, so it is handled the same way whether or not a
  // sound is loaded.
  std::string name = takeText(filename);
  if (!gx_audio) return 0;
  return soundHandle(gx_audio->loadSound(name, is3d));
}

}  // namespace

bool audio_create() {
  // Without an output device the module still starts; nothing plays then.
  gx_audio = gx_runtime->openAudio(0);
  return true;
}

bool audio_destroy() {
  if (gx_audio) gx_runtime->closeAudio(gx_audio);
  gx_audio = nullptr;
  return true;
}

int32_t LoadSound(qnStr* filename) { return load(filename, false); }

int32_t Load3DSound(qnStr* filename) { return load(filename, true); }

void FreeSound(int32_t sound) {
  if (gxSound* s = soundArg(sound)) gx_audio->freeSound(s);
}

void LoopSound(int32_t sound) {
  if (gxSound* s = soundArg(sound)) s->setLoop(true);
}

void SoundPitch(int32_t sound, int32_t pitch) {
  if (gxSound* s = soundArg(sound)) s->setPitch(pitch);
}

void SoundVolume(int32_t sound, float volume) {
  if (gxSound* s = soundArg(sound)) s->setVolume(volume);
}

void SoundPan(int32_t sound, float pan) {
  if (gxSound* s = soundArg(sound)) s->setPan(pan);
}

int32_t PlaySound(int32_t sound) {
  gxSound* s = soundArg(sound);
  // Both a 0 or unknown sound and a play() that yields no channel give handle 0.
  return s ? channelHandle(s->play()) : 0;
}

int32_t PlayMusic(qnStr* midifile) {
  std::string name = takeText(midifile);
  if (!gx_audio) return 0;
  return channelHandle(gx_audio->playMusic(name, 0));
}

int32_t PlayCDTrack(int32_t track, int32_t mode) {
  if (!gx_audio) return 0;
  return channelHandle(gx_audio->playCDTrack(track, mode));
}

void StopChannel(int32_t channel) {
  if (gxChannel* c = channelArg(channel)) c->stop();
}

void PauseChannel(int32_t channel) {
  if (gxChannel* c = channelArg(channel)) c->setPaused(true);
}

void ResumeChannel(int32_t channel) {
  if (gxChannel* c = channelArg(channel)) c->setPaused(false);
}

void ChannelPitch(int32_t channel, int32_t pitch) {
  if (gxChannel* c = channelArg(channel)) c->setPitch(pitch);
}

void ChannelVolume(int32_t channel, float volume) {
  if (gxChannel* c = channelArg(channel)) c->setVolume(volume);
}

void ChannelPan(int32_t channel, float pan) {
  if (gxChannel* c = channelArg(channel)) c->setPan(pan);
}

int32_t ChannelPlaying(int32_t channel) {
  gxChannel* c = channelArg(channel);
  // An id that names no live channel counts as not playing and gives 0.
  return c && c->isPlaying() ? 1 : 0;
}

// Each signature matches its handler: a leading % marks a command returning int32_t, and each
// parameter carries a type sign, % for int32_t, # for float and $ for a string, so
// SoundVolume%sound#volume is (int32_t, float) with no result.
void audio_link(LinkCallback link) {
  link("%LoadSound$filename", handler<LoadSound>());
  link("FreeSound%sound", handler<FreeSound>());
  link("LoopSound%sound", handler<LoopSound>());
  link("SoundPitch%sound%pitch", handler<SoundPitch>());
  link("SoundVolume%sound#volume", handler<SoundVolume>());
  link("SoundPan%sound#pan", handler<SoundPan>());
  link("%PlaySound%sound", handler<PlaySound>());
  link("%PlayMusic$midifile", handler<PlayMusic>());
  link("%PlayCDTrack%track%mode=1", handler<PlayCDTrack>());
  link("StopChannel%channel", handler<StopChannel>());
  link("PauseChannel%channel", handler<PauseChannel>());
  link("ResumeChannel%channel", handler<ResumeChannel>());
  link("ChannelPitch%channel%pitch", handler<ChannelPitch>());
  link("ChannelVolume%channel#volume", handler<ChannelVolume>());
  link("ChannelPan%channel#pan", handler<ChannelPan>());
  link("%ChannelPlaying%channel", handler<ChannelPlaying>());
  link("%Load3DSound$filename", handler<Load3DSound>());
}
