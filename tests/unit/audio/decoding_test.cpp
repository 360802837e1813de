// Files in the formats the layer reads, as samples, streams, modules and
// MIDI songs, and files that are not what their names say.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/audio/decoder.h"
#include "platform/audio/gxaudio.h"
#include "tests/unit/audio/audio_fixtures.h"

namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kOgg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

// Each test gets a fresh directory and its own offline layer, destroyed with the fixture.
class Decoding : public testing::Test {
 protected:
  void SetUp() override {
    dir = freshDir("decoding");
    audio.reset(gxAudio::openOffline(nullptr));
  }
  std::string dir;
  std::unique_ptr<gxAudio> audio;
};

// Each file holds a 0.25 s 1000 Hz tone; the sound keeps its file's rate in frequency, so a 48000
// Hz FLAC expects 12000 ± 960 frames, and more than two channels are stored as two.
TEST_F(Decoding, SamplesLoadInEveryFormatAtTheirOwnRate) {
  struct Case {
    const char* name;
    int format;  // 0: raw, -1: through FFmpeg's encoder
    int rate;
    int channels;
  } cases[] = {
      {"a.wav", kWav16, 44100, 1},
      {"b.wav", kWav16, 22050, 2},
      {"c.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1},
      {"d.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1},
      {"e.ogg", kOgg, 44100, 2},
      {"f.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1},
      {"g.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 32000, 1},
      {"h.raw", 0, 44100, 1},
      {"i.wma", -1, 44100, 1},
      {"j.wav", kWav16, 44100, 6},
  };
  for (const Case& k : cases) {
    std::string path = dir + "/" + k.name;
    // Format 0 writes a raw file and -1 encodes WMA in an ASF container; neither helper is given
    // the rate or channel count, and both are checked against the 44100 Hz mono their cases give.
    bool written = k.format == 0    ? writeRawTone(path, 1000.0f, 0.25f)
                   : k.format == -1 ? encodeTone(path, "wmav2", "asf", 1000.0f, 0.25f)
                                    : writeTone(path, k.format, 1000.0f, 0.25f, k.rate, k.channels);
    ASSERT_TRUE(written) << k.name;
    gxSound* s = audio->loadSound(path, false);
    ASSERT_NE(s, nullptr) << k.name;
    EXPECT_EQ(s->frequency, k.rate) << k.name;
    EXPECT_EQ(s->sample->channels, k.channels == 1 ? 1 : 2) << k.name;
    // Lossy coders add a little padding.
    EXPECT_NEAR(double(s->sample->frames), 0.25 * k.rate, 0.02 * k.rate) << k.name;
    // The mixer resamples: whatever the file's rate, the tone must come out at 1000 Hz. Stopping
    // the channel leaves the mixer silent for the next case.
    gxChannel* c = s->play();
    std::vector<int16_t> out = renderFrames(audio.get(), 8000);
    c->stop();
    EXPECT_NEAR(toneHz(side(out, 0, 500, 8000)), 1000.0f, 25.0f) << k.name;
  }
}

TEST_F(Decoding, A3dSoundIsMixedDownToMono) {
  std::string path = dir + "/stereo.wav";
  ASSERT_TRUE(writeTone(path, kWav16, 1000.0f, 0.25f, 44100, 2));
  gxSound* s = audio->loadSound(path, true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sample->channels, 1);
  EXPECT_TRUE(s->sample->is3d);
}

TEST_F(Decoding, FilesThatAreNotSoundGiveNoSound) {
  std::string garbage;
  // Deterministic filler, so a failing case always sees the same bytes.
  for (int i = 0; i < 4000; ++i) garbage += char((i * 7919) >> 3);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.wav", ""},
      {"header.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)},
      {"text.ogg", "this is not a sound file at all"},
      {"missing.flac", "-"},  // removed below
  };
  for (const Case& k : cases) {
    std::string path = dir + "/" + k.name;
    ASSERT_TRUE(writeBytes(path, k.bytes));
    // The "-" case is written and then deleted, so it tests a path that does not exist.
    if (k.bytes == "-") std::remove(path.c_str());
    EXPECT_EQ(audio->loadSound(path, false), nullptr) << k.name;
    EXPECT_EQ(audio->playMusic(path, 0), nullptr) << k.name;
  }
  // Noise under any name: whatever a decoder makes of it, nothing breaks.
  for (const char* name : {"noise.wav", "noise.mp3", "noise.wma", "noise.mod", "noise.xm",
                           "noise.it", "noise.mid"}) {
    std::string path = dir + "/" + name;
    // Names containing .mid get a standard MIDI header chunk in front of the noise, so the MIDI
    // reader gets past the header and has to cope with the tracks.
    ASSERT_TRUE(writeBytes(path, (std::string(name).find(".mid") != std::string::npos
                                      ? std::string("MThd\0\0\0\6\0\1\0\5\0\x60", 14)
                                      : std::string()) +
                                     garbage));
    // Neither result is checked; only loading, mixing and stopping whatever came back must
    // complete.
    if (gxSound* s = audio->loadSound(path, false)) s->play();
    gxChannel* c = audio->playMusic(path, 0);
    renderFrames(audio.get(), 4410);
    if (c) c->stop();
  }
}

// 0.5 s is 22050 frames: tone through frame 22000, silence from 22100, and the channel has ended
// by 44100, so streams do not loop.
TEST_F(Decoding, MusicFilesStreamAndPlayOnce) {
  std::string path = dir + "/theme.ogg";
  ASSERT_TRUE(writeTone(path, kOgg, 1000.0f, 0.5f));
  gxChannel* c = audio->playMusic(path, 0);
  ASSERT_NE(c, nullptr);
  std::vector<int16_t> out = renderFrames(audio.get(), 44100);
  EXPECT_NEAR(toneHz(side(out, 0, 0, 22000)), 1000.0f, 10.0f);
  EXPECT_GT(rms(side(out, 0, 0, 22000)), 0.3f);
  EXPECT_EQ(peak(side(out, 0, 22100)), 0.0f);
  EXPECT_FALSE(c->isPlaying());
}

// The 0.3 s stream has ended within 22050 frames; playing the name again, in another case,
// restarts the same channel rather than opening a new one.
TEST_F(Decoding, TheSameMusicFileInAnyCaseRestartsItsChannel) {
  std::string path = dir + "/theme.ogg";
  ASSERT_TRUE(writeTone(path, kOgg, 1000.0f, 0.3f));
  gxChannel* first = audio->playMusic(path, 0);
  ASSERT_NE(first, nullptr);
  renderFrames(audio.get(), 22050);
  EXPECT_FALSE(first->isPlaying());
  std::string upper = dir + "/THEME.OGG";
  EXPECT_EQ(audio->playMusic(upper, 0), first);
  EXPECT_TRUE(first->isPlaying());
  std::vector<int16_t> out = renderFrames(audio.get(), 8820);
  EXPECT_NEAR(toneHz(side(out, 0)), 1000.0f, 10.0f);
  EXPECT_EQ(audio->channelCount(), 2);  // the CD channel and this one
}

TEST_F(Decoding, AStreamNameMayHaveItsExtensionAnywhere) {
  // ".wav" in the middle: streamed, not tried as a module.
  std::string path = dir + "/tone.wav.bak";
  ASSERT_TRUE(writeTone(path, kWav16, 1000.0f, 0.3f));
  gxChannel* c = audio->playMusic(path, 0);
  ASSERT_NE(c, nullptr);
  // The dynamic_cast tells the stream path from the module path.
  EXPECT_NE(dynamic_cast<gxStreamChannel*>(c), nullptr);
  EXPECT_NEAR(toneHz(side(renderFrames(audio.get(), 8820), 0)), 1000.0f, 10.0f);
}

TEST_F(Decoding, StreamsTakePitchVolumeAndPan) {
  std::string path = dir + "/theme.wav";
  ASSERT_TRUE(writeTone(path, kWav16, 1000.0f, 1.0f));
  gxChannel* c = audio->playMusic(path, 0);
  ASSERT_NE(c, nullptr);
  c->setPitch(22050);
  c->setPan(1.0f);
  c->setVolume(0.5f);
  std::vector<int16_t> out = renderFrames(audio.get(), 8820);
  EXPECT_NEAR(toneHz(side(out, 1)), 500.0f, 10.0f);
  EXPECT_EQ(peak(side(out, 0)), 0.0f);
  EXPECT_NEAR(rms(side(out, 1)), 0.35355f * 127.0f / 255.0f, 0.01f);
}

TEST_F(Decoding, StreamsOfWmaAsfAndMp2) {
  struct Case {
    const char *name, *codec, *container;
  } cases[] = {{"theme.wma", "wmav2", "asf"}, {"theme.asf", "wmav2", "asf"}, {"theme.mp2", "mp2", "mp2"}};
  for (const Case& k : cases) {
    const char* name = k.name;
    std::string path = dir + "/" + name;
    ASSERT_TRUE(encodeTone(path, k.codec, k.container, 1000.0f, 0.5f)) << name;
    gxChannel* c = audio->playMusic(path, 0);
    ASSERT_NE(c, nullptr) << name;
    std::vector<int16_t> out = renderFrames(audio.get(), 8820);
    EXPECT_NEAR(toneHz(side(out, 0, 2000)), 1000.0f, 15.0f) << name;
    c->stop();
  }
}

// Two independent layers play the same module, one with pitch and pan changed; their outputs must
// match to within 2 per sample, so modules ignore both settings.
TEST_F(Decoding, ModulesPlayLoopAndIgnorePitchAndPan) {
  std::string path = dir + "/song.mod";
  ASSERT_TRUE(writeModule(path));
  std::unique_ptr<gxAudio> other(gxAudio::openOffline(nullptr));
  gxChannel* a = audio->playMusic(path, 0);
  gxChannel* b = other->playMusic(path, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(dynamic_cast<gxMusicChannel*>(a), nullptr);
  b->setPitch(11025);
  b->setPan(-1.0f);
  std::vector<int16_t> plain = renderFrames(audio.get(), 44100);
  std::vector<int16_t> changed = renderFrames(other.get(), 44100);
  EXPECT_GT(rms(side(plain, 0)), 0.01f);
  // The same, but for the renderer's dither.
  ASSERT_EQ(plain.size(), changed.size());
  int most = 0;
  // Largest absolute difference over all interleaved samples.
  for (size_t i = 0; i < plain.size(); ++i) most = std::max(most, std::abs(plain[i] - changed[i]));
  EXPECT_LE(most, 2);
  // The one pattern lasts 7.68 s; the song starts over rather than ending.
  std::vector<int16_t> later = renderFrames(audio.get(), 44100 * 8);
  EXPECT_TRUE(a->isPlaying());
  // The song has already run 1 s, so 7 s into this render is 8 s in, past the 7.68 s pattern.
  EXPECT_GT(rms(side(later, 0, 44100 * 7)), 0.01f);
  // Played again: from the start, as at first.
  EXPECT_EQ(audio->playMusic(path, 0), a);
  std::vector<int16_t> again = renderFrames(audio.get(), 44100);
  most = 0;
  // Compared over plain's size, which again matches, both being 44100 frames.
  for (size_t i = 0; i < plain.size(); ++i) most = std::max(most, std::abs(plain[i] - again[i]));
  EXPECT_LE(most, 2);
  a->setVolume(0.0f);
  // Only frames from 1024 on are required to be silent.
  EXPECT_EQ(peak(side(renderFrames(audio.get(), 4410), 0, 1024)), 0.0f);
}

// The checks are loose: sound in the first half second, a pitch between 200 and 1200 Hz, and sound
// again after the song's one-second loop.
TEST_F(Decoding, MidiSongsPlayThroughTheSoundFont) {
  std::string path = dir + "/song.mid";
  ASSERT_TRUE(writeMidi(path));
  gxChannel* c = audio->playMusic(path, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<gxMusicChannel*>(c), nullptr);
  std::vector<int16_t> out = renderFrames(audio.get(), 44100);
  EXPECT_GT(rms(side(out, 0, 0, 22050)), 0.01f);
  // Middle C: 261.6 Hz (the sound font's piano has overtones; the crossings
  // of the fundamental dominate).
  float hz = toneHz(side(out, 0, 2000, 20000));
  EXPECT_GT(hz, 200.0f);
  EXPECT_LT(hz, 1200.0f);
  // The song is a second long and loops: the note sounds again.
  std::vector<int16_t> later = renderFrames(audio.get(), 44100 * 2);
  EXPECT_TRUE(c->isPlaying());
  // later starts 1 s into the song, so frames 44100 to 66150 lie 2 to 2.5 s in, in the third pass
  // of the loop.
  EXPECT_GT(rms(side(later, 0, 44100, 44100 + 22050)), 0.01f);
  // Playing it again starts it over on the same channel.
  EXPECT_EQ(audio->playMusic(path, 0), c);
  EXPECT_GT(rms(side(renderFrames(audio.get(), 22050), 0)), 0.01f);
}

// Traced: 4410 mono frames at 22050 Hz last 0.2 s; 4410 output frames at 44100 Hz use about 2205
// of them, hence more than 2000 played. Another 0.2 s of output uses the rest, and the count then
// stays at exactly 4410 while the channel waits.
TEST(PcmStream, PlaysWhatIsPushedAndEndsWhenFinished) {
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr));
  gxPcmChannel* pcm = audio->playPcm(22050, 1);
  ASSERT_NE(pcm, nullptr);
  std::vector<int16_t> tone(4410);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = int16_t(16000.0f * std::sin(2.0f * 3.14159265f * 1000.0f * float(i) / 22050.0f));
  EXPECT_EQ(pcm->push(tone.data(), int(tone.size())), int(tone.size()));
  std::vector<int16_t> out = renderFrames(audio.get(), 4410);
  EXPECT_NEAR(toneHz(side(out, 0)), 1000.0f, 10.0f);
  EXPECT_GT(pcm->framesPlayed(), 2000);
  // Late data: silence while waiting, still playing.
  renderFrames(audio.get(), 8820);
  EXPECT_TRUE(pcm->isPlaying());
  EXPECT_EQ(pcm->framesPlayed(), 4410);
  // finish marks the end of the data; one short render then ends the channel.
  pcm->finish();
  renderFrames(audio.get(), 512);
  EXPECT_FALSE(pcm->isPlaying());
  // A full ring takes what fits.
  gxPcmChannel* second = audio->playPcm(44100, 2);
  // lots holds 4 × kRingFrames samples, that is 2 × kRingFrames stereo frames, but the ring
  // accepts only kRingFrames of them.
  std::vector<int16_t> lots(size_t(gxPcmChannel::kRingFrames) * 4);
  EXPECT_EQ(second->push(lots.data(), gxPcmChannel::kRingFrames * 2), gxPcmChannel::kRingFrames);
  EXPECT_EQ(second->space(), 0);
  // The layer may go first; the producer's channel then plays nothing.
  audio.reset();
  EXPECT_FALSE(second->isPlaying());
  EXPECT_EQ(second->push(lots.data(), 10), 0);
  // Channels from playPcm are deleted by the caller, here even after their layer is gone.
  second->stop();
  delete second;
  delete pcm;
}

// A 0.2 s tone is 8820 frames at 44100 Hz, so each loop stops at the 8192-frame cap once read is
// asked for zero frames and returns 0; the first 8192 frames must be the same after rewind.
TEST(Decoders, RewindStartsOver) {
  std::string dir = freshDir("rewind");
  std::string wma = dir + "/a.wma", wav = dir + "/a.wav";
  ASSERT_TRUE(encodeTone(wma, "wmav2", "asf", 1000.0f, 0.2f));
  ASSERT_TRUE(writeTone(wav, kWav16, 1000.0f, 0.2f));
  for (const std::string& path : {wma, wav}) {
    std::unique_ptr<AudioDecoder> d = openFileDecoder(path, false);
    ASSERT_NE(d, nullptr) << path;
    std::vector<int16_t> first(8192 * 2), again(8192 * 2);
    int n = 0, got;
    while ((got = d->read(first.data() + n * d->channels, 8192 - n)) > 0) n += got;
    ASSERT_TRUE(d->rewind()) << path;
    int m = 0;
    while ((got = d->read(again.data() + m * d->channels, 8192 - m)) > 0) m += got;
    EXPECT_EQ(n, m) << path;
    EXPECT_EQ(first, again) << path;
  }
}

}  // namespace
