/*
 * Keeps the audio layer's registries: loaded sounds in a set, every channel in an owning list,
 * sample channels in a slot table reused round-robin, music channels keyed by lower-cased name,
 * and PCM channels in a set. Sounds start through startOf, which turns their defaults into a mixer
 * VoiceStart, and allocChannel binds the voice this gives to a free slot. Stream and music
 * channels draw their data through the feeder, which render() drives step by step with the mixer
 * for offline use.
 */
#include "platform/audio/gxaudio.h"

#include "core/util/handles.h"
#include "core/util/text.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_path.h"

namespace {

bool endsWith(const std::string& text, const char* tail) {
  std::string t = tail;
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// Music names with one of these anywhere in them are streamed; the rest are
// played as modules.
bool isStreamName(const std::string& lower) {
  // Example: "theme.ogg.xm" holds ".ogg", so it is streamed rather than played as a module.
  for (const char* ext : {".raw", ".wav", ".mp2", ".mp3", ".ogg", ".wma", ".asf"})
    if (lower.find(ext) != std::string::npos) return true;
  return false;
}

}  // namespace

gxAudio* gxAudio::open(gxRuntime* runtime) {
  gxAudio* audio = new gxAudio(runtime, kVoices, true);
  // The mixer is a member, so the address handed to the device stays valid for as long as this
  // object lives.
  audio->output_ = AudioOutput::open(&audio->mixer);
  if (!audio->output_) {
    // The destructor runs with output_ still null here, so no device is closed.
    delete audio;
    return nullptr;
  }
  return audio;
}

gxAudio* gxAudio::openOffline(gxRuntime* runtime, int voices) {
  return new gxAudio(runtime, voices, false);
}

gxAudio::gxAudio(gxRuntime* runtime, int voices, bool threaded)
    : runtime(runtime), mixer(voices), feeder_(threaded), channel_table(kChannelTableSize, nullptr) {
  cd_channel = new gxCDChannel();
  channel_list.push_back(cd_channel);
}

gxAudio::~gxAudio() {
  // The device goes first: no mixing runs while everything else goes.
  output_.reset();
  // Reverse order deletes the newest channels first and the CD channel last.
  for (auto it = channel_list.rbegin(); it != channel_list.rend(); ++it) delete *it;
  channel_list.clear();
  for (gxSound* sound : sound_set) delete sound;
  sound_set.clear();
  channel_table.clear();
  music_map.clear();
  // PCM channels belong to their caller, so they are only detached here, never deleted.
  for (gxPcmChannel* pcm : pcm_channels) pcm->detach();
  pcm_channels.clear();
}

void gxAudio::render(int16_t* out, int frames) {
  // In steps a stream ring always covers, feeding the streams before each.
  while (frames > 0) {
    // Example: 2500 frames are mixed as 1024, 1024 and 452.
    int n = frames < 1024 ? frames : 1024;
    feeder_.fillAll();
    mixer.render(out, n);
    // Two samples are written per stereo frame.
    out += n * 2;
    frames -= n;
  }
}

gxSound* gxAudio::loadSound(const std::string& name, bool is3d) {
  std::string path = audioFilePath(name);
  std::unique_ptr<SampleData> data = loadSampleData(path, endsWith(lowerCased(name), ".raw"), is3d);
  if (!data) return nullptr;
  gxSound* sound = new gxSound(this, std::move(data));
  sound_set.insert(sound);
  return sound;
}

// Only a set lookup, so a stale or foreign pointer is never dereferenced.
gxSound* gxAudio::verifySound(gxSound* sound) { return sound_set.count(sound) ? sound : nullptr; }

void gxAudio::freeSound(gxSound* sound) {
  // A pointer not in the set, such as one already freed, is ignored.
  if (!sound_set.erase(sound)) return;
  delete sound;
}

VoiceStart gxAudio::startOf(const gxSound* sound) const {
  const gxSound::Defaults& d = sound->sampleDefaults;
  VoiceStart s;
  s.sample = sound->sample.get();
  s.loop = d.loop;
  s.frequency = d.frequency;
  s.volume = d.volume;
  s.pan = d.pan;
  // The priority is clamped to a byte: 300 becomes 255 and -5 becomes 0.
  s.priority = d.priority < 0 ? 0 : (d.priority > 255 ? 255 : d.priority);
  s.is3d = sound->sample->is3d;
  return s;
}

gxChannel* gxAudio::playSound(gxSound* sound) {
  VoiceRef voice = mixer.play(startOf(sound));
  // A negative index means the mixer had no voice to give.
  if (voice.index < 0) return nullptr;
  return allocChannel(voice);
}

gxChannel* gxAudio::play3dSound(gxSound* sound, const float position[3], const float velocity[3]) {
  VoiceStart s = startOf(sound);
  s.position = toVec3(position);
  s.velocity = toVec3(velocity);
  VoiceRef voice = mixer.play(s);
  if (voice.index < 0) return nullptr;
  return allocChannel(voice);
}

// Searches at most one full round of slots from next_channel, taking an empty slot or a stopped
// channel; only a playing channel is skipped.
gxChannel* gxAudio::allocChannel(VoiceRef voice) {
  int size = int(channel_table.size());
  for (int looked = 0; looked < size; ++looked) {
    int slot = next_channel;
    next_channel = next_channel + 1 == size ? 0 : next_channel + 1;
    gxSoundChannel*& c = channel_table[size_t(slot)];
    if (!c) {
      c = new gxSoundChannel(&mixer);
      channel_list.push_back(c);
    } else if (c->isPlaying()) {
      continue;
    } else {
      // Reused for another sound: the program's old handle must not reach it.
      handleRelease(c->handleId);
      c->handleId = 0;
    }
    c->voice = voice;
    return c;
  }
  // Every slot plays: the table doubles, the new half starting at the old end.
  next_channel = size;
  channel_table.resize(size_t(size) * 2, nullptr);
  gxSoundChannel* c = new gxSoundChannel(&mixer);
  channel_table[size_t(next_channel)] = c;
  next_channel++;
  channel_list.push_back(c);
  c->voice = voice;
  return c;
}

int gxAudio::channelSlotOf(const gxChannel* channel) const {
  // A linear scan that returns -1 for a channel not in the table, such as a stream or the CD
  // channel.
  for (size_t i = 0; i < channel_table.size(); ++i)
    if (channel_table[i] == channel) return int(i);
  return -1;
}

gxChannel* gxAudio::playMusic(const std::string& name, int32_t) {
  // The mode is the stream's flags word; the commands pass 0: play once.
  std::string lower = lowerCased(name);
  // The lookup uses the lower-cased name, so "Theme.OGG" and "theme.ogg" share one channel.
  auto known = music_map.find(lower);
  if (known != music_map.end()) {
    // Restarted, unless no voice was free for it: then it is no channel.
    known->second->replay();
    return known->second->isPlaying() ? known->second : nullptr;
  }
  // The path is resolved from the lower-cased name, not from the name as given.
  std::string path = audioFilePath(lower);
  gxChannel* channel;
  if (isStreamName(lower)) {
    std::unique_ptr<AudioDecoder> decoder = openFileDecoder(path, endsWith(lower, ".raw"));
    if (!decoder) return nullptr;
    auto* stream = new gxStreamChannel(&mixer, &feeder_, std::move(decoder));
    // A channel that cannot start is deleted before it is registered anywhere, so nothing keeps a
    // pointer to it.
    if (!stream->playback.start()) {
      delete stream;
      return nullptr;
    }
    channel = stream;
  } else {
    std::unique_ptr<AudioDecoder> decoder = openMusicDecoder(path);
    if (!decoder) return nullptr;
    auto* music = new gxMusicChannel(&mixer, &feeder_, std::move(decoder));
    if (!music->playback.start()) {
      delete music;
      return nullptr;
    }
    channel = music;
  }
  channel_list.push_back(channel);
  // The channel_list entry owns the channel, and the map entry lets a later call with the same
  // name restart it.
  music_map[lower] = channel;
  return channel;
}

gxChannel* gxAudio::playCDTrack(int32_t track, int32_t mode) {
  cd_channel->stop();
  // The CD channel's play() always returns false, so this always gives null.
  if (!cd_channel->play(track, cdPlayMode(mode))) return nullptr;
  return cd_channel;
}

void gxAudio::set3dFactors(float rolloff, float doppler, float distance) {
  mixer.setFactors(Factors3d{rolloff, doppler, distance});
}

void gxAudio::set3dListener(const float position[3], const float velocity[3],
                            const float forward[3], const float up[3]) {
  Listener3d l;
  l.position = toVec3(position);
  l.velocity = toVec3(velocity);
  l.forward = toVec3(forward);
  l.up = toVec3(up);
  mixer.setListener(l);
}

gxPcmChannel* gxAudio::playPcm(int32_t rate, int32_t channels) {
  // Only the rate is checked here; the channel count goes to the channel unchecked.
  if (rate < 1 || rate > Mixer::kMaxFrequency) return nullptr;
  auto* pcm = new gxPcmChannel(this, &mixer, channels);
  VoiceStart s;
  // The voice reads from the PCM channel's ring instead of from a sample.
  s.stream = pcm->ring_.get();
  s.frequency = rate;
  s.priority = Mixer::kStreamPriority;
  pcm->voice_ = mixer.play(s);
  if (pcm->voice_.index < 0) {
    delete pcm;
    return nullptr;
  }
  // Kept in the set so that the destructor can detach the channel if it is still alive then.
  pcm_channels.insert(pcm);
  return pcm;
}

// Called when a PCM channel goes away, so that the destructor does not reach it afterwards.
void gxAudio::forgetPcm(gxPcmChannel* channel) { pcm_channels.erase(channel); }
