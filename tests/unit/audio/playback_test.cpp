// Samples through the offline mixer: pitch, gains, looping and the voice
// lifecycle, measured on the mixed output.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <memory>

#include "platform/audio/gxaudio.h"
#include "tests/unit/audio/audio_fixtures.h"

namespace {

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
// RMS of a full-volume sine of amplitude 0.5.
constexpr float kToneRms = 0.35355f;

// Each test gets a 1 s and a 0.1 s (4410-frame) 1000 Hz tone at 44100 Hz and its own offline
// layer.
class Playback : public testing::Test {
 protected:
  void SetUp() override {
    dir = freshDir("playback");
    tone = dir + "/tone.wav";
    ASSERT_TRUE(writeTone(tone, kWav16, 1000.0f, 1.0f));
    shortTone = dir + "/short.wav";
    ASSERT_TRUE(writeTone(shortTone, kWav16, 1000.0f, 0.1f));
    audio.reset(gxAudio::openOffline(nullptr));
  }
  gxSound* load(const std::string& path) {
    gxSound* s = audio->loadSound(path, false);
    // EXPECT cannot end the test from inside a helper, so a failed load still returns null to the
    // caller.
    EXPECT_NE(s, nullptr) << path;
    return s;
  }

  std::string dir, tone, shortTone;
  std::unique_ptr<gxAudio> audio;
};

TEST_F(Playback, ToneComesOutAtItsOwnRateOnBothSides) {
  gxSound* s = load(tone);
  ASSERT_NE(s->play(), nullptr);
  std::vector<int16_t> out = renderFrames(audio.get(), 8820);
  EXPECT_NEAR(toneHz(side(out, 0)), 1000.0f, 10.0f);
  EXPECT_NEAR(rms(side(out, 0)), kToneRms, 0.01f);
  // At pan 0 the right side gets 127/128 of full, 0.3508, which lies within the 0.01 tolerance.
  EXPECT_NEAR(rms(side(out, 1)), kToneRms, 0.01f);
}

TEST_F(Playback, PitchChangesTheFrequency) {
  // Half the rate halves the zero crossings; a playing channel follows at once.
  gxSound* s = load(tone);
  s->setPitch(22050);
  gxChannel* c = s->play();
  std::vector<int16_t> slow = renderFrames(audio.get(), 8820);
  EXPECT_NEAR(toneHz(side(slow, 0)), 500.0f, 10.0f);
  // 88200 is twice the tone's own 44100, so 1000 Hz becomes 2000 Hz.
  c->setPitch(88200);
  std::vector<int16_t> fast = renderFrames(audio.get(), 4410);
  EXPECT_NEAR(toneHz(side(fast, 0)), 2000.0f, 20.0f);
  // Frequency 0 stands still: silent, and still playing.
  c->setPitch(0);
  EXPECT_EQ(peak(side(renderFrames(audio.get(), 1024), 0)), 0.0f);
  EXPECT_TRUE(c->isPlaying());
}

// Left and right are ratios to the full-volume RMS; volume 0.5 yields 127/255, and out-of-range
// volume and pan are clamped.
TEST_F(Playback, VolumeAndPanGiveTheseGains) {
  struct Case {
    float volume, pan, left, right;
  } cases[] = {
      {1.0f, 0.0f, 1.0f, 127.0f / 128.0f},  // 0 is byte 127, just left of centre
      {0.5f, 0.0f, 127.0f / 255.0f, 127.0f / 255.0f * 127.0f / 128.0f},
      {1.0f, -1.0f, 1.0f, 0.0f},
      {1.0f, 1.0f, 0.0f, 1.0f},
      {1.0f, 0.5f, 1.0f - 63.0f / 127.0f, 1.0f},
      {0.0f, 0.0f, 0.0f, 0.0f},
      {2.0f, 5.0f, 0.0f, 1.0f},  // clamped to full volume, hard right
  };
  gxSound* s = load(tone);
  // Every case runs twice, set on the sound before play and set on the channel after, and both
  // must give the same gains; during the first pass the sound keeps its default settings.
  for (bool on_sound : {false, true}) {
    for (const Case& k : cases) {
      gxChannel* c;
      if (on_sound) {
        s->setVolume(k.volume);
        s->setPan(k.pan);
        c = s->play();
      } else {
        c = s->play();
        c->setVolume(k.volume);
        c->setPan(k.pan);
      }
      std::vector<int16_t> out = renderFrames(audio.get(), 4410);
      // Stopping each channel keeps one voice sounding per measurement.
      c->stop();
      std::string what = (on_sound ? "sound " : "channel ") + std::to_string(k.volume) + " " +
                         std::to_string(k.pan);
      EXPECT_NEAR(rms(side(out, 0)) / kToneRms, k.left, 0.02f) << what;
      EXPECT_NEAR(rms(side(out, 1)) / kToneRms, k.right, 0.02f) << what;
    }
  }
}

TEST_F(Playback, ASoundEndsUnlessLooped) {
  gxSound* once = load(shortTone);
  gxChannel* c = once->play();
  std::vector<int16_t> out = renderFrames(audio.get(), 8820);
  // The tone fills 4410 frames; 4000 and 4420 leave a small margin on each side of its end.
  EXPECT_GT(rms(side(out, 0, 0, 4000)), 0.3f);
  EXPECT_EQ(peak(side(out, 0, 4420)), 0.0f);
  EXPECT_FALSE(c->isPlaying());

  gxSound* looped = load(shortTone);
  looped->setLoop(true);
  c = looped->play();
  out = renderFrames(audio.get(), 44100);
  EXPECT_TRUE(c->isPlaying());
  // One second of output is ten passes of the 0.1 s tone; the last 0.1 s, from frame 39690, must
  // still be at full level.
  EXPECT_NEAR(rms(side(out, 0, 39690)), kToneRms, 0.01f);
  EXPECT_NEAR(toneHz(side(out, 0)), 1000.0f, 10.0f);
}

// Stop takes effect before the next render, with no trailing frames.
TEST_F(Playback, StopSilencesAtOnce) {
  gxChannel* c = load(tone)->play();
  renderFrames(audio.get(), 1000);
  c->stop();
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(peak(side(renderFrames(audio.get(), 1000), 0)), 0.0f);
}

TEST_F(Playback, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
  gxChannel* c = load(shortTone)->play();  // 4410 frames long
  // 2205 frames, half the tone, play before the pause.
  renderFrames(audio.get(), 2205);
  c->setPaused(true);
  std::vector<int16_t> paused = renderFrames(audio.get(), 4410);
  EXPECT_EQ(peak(side(paused, 0)), 0.0f);
  EXPECT_TRUE(c->isPlaying());
  c->setPaused(false);
  std::vector<int16_t> rest = renderFrames(audio.get(), 4410);
  // The remaining half, then silence.
  EXPECT_GT(rms(side(rest, 0, 0, 2150)), 0.3f);
  EXPECT_EQ(peak(side(rest, 0, 2210)), 0.0f);
  EXPECT_FALSE(c->isPlaying());
}

// The running channel keeps the volume it started with; only the next play takes 0.5, which gives
// 127/255 of the RMS.
TEST_F(Playback, SoundSettingsApplyToTheNextPlayOnly) {
  gxSound* s = load(tone);
  gxChannel* first = s->play();
  s->setVolume(0.5f);
  std::vector<int16_t> out = renderFrames(audio.get(), 4410);
  EXPECT_NEAR(rms(side(out, 0)), kToneRms, 0.01f);
  first->stop();
  s->play();
  out = renderFrames(audio.get(), 4410);
  EXPECT_NEAR(rms(side(out, 0)), kToneRms * 127.0f / 255.0f, 0.01f);
}

// Eight copies summed far exceed full scale; the extremes must be exactly the 16-bit limits,
// 32767/32768 and -1. A 100 Hz half cycle is 220.5 frames at 44100 Hz, so a wrapped sum would show
// as a negative sample among the first 220.
TEST_F(Playback, LoudMixesClampInsteadOfWrapping) {
  std::string loud = dir + "/loud.wav";
  ASSERT_TRUE(writeTone(loud, kWav16, 100.0f, 0.5f, 44100, 1, 0.9f));
  gxSound* s = load(loud);
  for (int i = 0; i < 8; ++i) s->play();
  std::vector<float> left = side(renderFrames(audio.get(), 4410), 0);
  EXPECT_FLOAT_EQ(*std::max_element(left.begin(), left.end()), 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(*std::min_element(left.begin(), left.end()), -1.0f);
  // The first half cycle of a 100 Hz sine is positive throughout.
  for (int i = 1; i < 220; ++i) ASSERT_GT(left[size_t(i)], 0.0f) << i;
}

// Freeing stops every channel of the sound at once and makes verifySound reject the pointer.
TEST_F(Playback, FreeingASoundStopsItsChannels) {
  gxSound* s = load(tone);
  gxChannel* c = s->play();
  audio->freeSound(s);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_EQ(audio->verifySound(s), nullptr);
  EXPECT_EQ(peak(side(renderFrames(audio.get(), 1000), 0)), 0.0f);
}

TEST(Voices, BusyVoicesGoOnlyToHigherPriority) {
  std::string dir = freshDir("voices");
  ASSERT_TRUE(writeTone(dir + "/tone.wav", kWav16, 1000.0f, 1.0f));
  ASSERT_TRUE(writeTone(dir + "/music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 500.0f, 1.0f));
  // With two voices, two plays fill the layer.
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr, 2));
  gxSound* s = audio->loadSound(dir + "/tone.wav", false);
  gxChannel* a = s->play();
  gxChannel* b = s->play();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Samples of equal priority take no voice from each other.
  EXPECT_EQ(s->play(), nullptr);
  // Music does: the oldest sample gives way.
  EXPECT_NE(audio->playMusic(dir + "/music.ogg", 0), nullptr);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}

TEST(Voices, MusicThatFindsNoVoiceIsNoChannel) {
  std::string dir = freshDir("novoice");
  ASSERT_TRUE(writeTone(dir + "/a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 500.0f, 1.0f));
  ASSERT_TRUE(writeTone(dir + "/b.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 700.0f, 1.0f));
  // With one voice, a takes it and b finds none.
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr, 1));
  gxChannel* a = audio->playMusic(dir + "/a.ogg", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(audio->playMusic(dir + "/b.ogg", 0), nullptr);
  // The failure was not remembered: once a voice is free, b plays.
  a->stop();
  gxChannel* b = audio->playMusic(dir + "/b.ogg", 0);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_NEAR(toneHz(side(renderFrames(audio.get(), 8820), 0)), 700.0f, 10.0f);
  // Nor may a known file, played again, claim to play without a voice.
  EXPECT_EQ(audio->playMusic(dir + "/a.ogg", 0), nullptr);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());
}

}  // namespace
