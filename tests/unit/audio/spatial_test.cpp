// The 3D model: attenuation, pan and Doppler from listener and source, on
// their own and through the mixer.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <memory>

#include "platform/audio/gxaudio.h"
#include "platform/audio/spatial.h"
#include "tests/unit/audio/audio_fixtures.h"

namespace {

TEST(Spatial, GainAndPanFollowDistanceDirectionAndRolloff) {
  struct Case {
    Vec3 source;
    Vec3 forward;
    float rolloff, gain, pan;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1}, 1.0f, 1.0f, 0.0f},
      {{0, 0, 1}, {0, 0, 1}, 1.0f, 1.0f, 0.0f},       // within the minimum distance
      {{0, 0, 4}, {0, 0, 1}, 1.0f, 0.25f, 0.0f},      // 1 / (1 + 1 * 3)
      {{0, 0, 4}, {0, 0, 1}, 2.0f, 1.0f / 7.0f, 0.0f},
      {{0, 0, 4}, {0, 0, 1}, 0.0f, 1.0f, 0.0f},       // no rolloff
      {{0, 0, 4}, {0, 0, 1}, -3.0f, 1.0f, 0.0f},      // taken as none
      {{3, 0, 0}, {0, 0, 1}, 1.0f, 1.0f / 3.0f, 1.0f},  // x is right
      {{-3, 0, 0}, {0, 0, 1}, 1.0f, 1.0f / 3.0f, -1.0f},
      {{3, 0, 0}, {0, 0, -1}, 1.0f, 1.0f / 3.0f, -1.0f},  // turned round: right is left
      {{2, 0, 2}, {0, 0, 1}, 1.0f, 1.0f / 2.8284271f, 0.70710678f},
      {{0, 5, 0}, {0, 0, 1}, 1.0f, 0.2f, 0.0f},       // overhead: centred
  };
  for (const Case& k : cases) {
    Listener3d l;
    l.forward = k.forward;
    Factors3d f;
    f.rolloff = k.rolloff;
    Spatial s = spatialize(l, f, k.source, Vec3{});
    std::string what = std::to_string(k.source.x) + "," + std::to_string(k.source.z) + " r" +
                       std::to_string(k.rolloff);
    EXPECT_NEAR(s.gain, k.gain, 1e-5f) << what;
    EXPECT_NEAR(s.pan, k.pan, 1e-5f) << what;
    EXPECT_FLOAT_EQ(s.pitch, 1.0f) << what;
  }
}

TEST(Spatial, DopplerRaisesApproachAndLowersRetreat) {
  Listener3d l;
  Factors3d f;
  Vec3 ahead{0, 0, 10};
  // Source moving away along +z at 34 units/s: 340 / 374.
  EXPECT_NEAR(spatialize(l, f, ahead, Vec3{0, 0, 34}).pitch, 340.0f / 374.0f, 1e-5f);
  EXPECT_NEAR(spatialize(l, f, ahead, Vec3{0, 0, -34}).pitch, 340.0f / 306.0f, 1e-5f);
  // The listener closing in raises it too.
  l.velocity = Vec3{0, 0, 34};
  EXPECT_NEAR(spatialize(l, f, ahead, Vec3{}).pitch, 374.0f / 340.0f, 1e-5f);
  l.velocity = Vec3{};
  // Sideways motion shifts nothing; the factors scale the shift.
  EXPECT_FLOAT_EQ(spatialize(l, f, ahead, Vec3{34, 0, 0}).pitch, 1.0f);
  f.doppler = 0.0f;
  EXPECT_FLOAT_EQ(spatialize(l, f, ahead, Vec3{0, 0, 34}).pitch, 1.0f);
  f.doppler = 2.0f;
  EXPECT_NEAR(spatialize(l, f, ahead, Vec3{0, 0, 34}).pitch, 340.0f / 408.0f, 1e-5f);
  f.doppler = 1.0f;
  f.distance = 10.0f;  // ten units a metre: sound covers 3400 units/s
  EXPECT_NEAR(spatialize(l, f, ahead, Vec3{0, 0, 34}).pitch, 3400.0f / 3434.0f, 1e-5f);
  // Faster than sound is bounded, never negative or infinite.
  f.distance = 1.0f;
  float p = spatialize(l, f, ahead, Vec3{0, 0, -1000}).pitch;
  EXPECT_GT(p, 0.0f);
  EXPECT_LE(p, 10.0f);
}

TEST(Spatial, PositionsThatAreNotNumbersAreSilent) {
  Listener3d l;
  Spatial s = spatialize(l, Factors3d{}, Vec3{NAN, 0, 0}, Vec3{});
  EXPECT_EQ(s.gain, 0.0f);
  s = spatialize(l, Factors3d{}, Vec3{INFINITY, 0, 0}, Vec3{});
  EXPECT_EQ(s.gain, 0.0f);
}

class Mixed3d : public testing::Test {
 protected:
  void SetUp() override {
    std::string dir = freshDir("spatial");
    ASSERT_TRUE(writeTone(dir + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 1.0f));
    audio.reset(gxAudio::openOffline(nullptr));
    sound = audio->loadSound(dir + "/tone.wav", true);
    flat = audio->loadSound(dir + "/tone.wav", false);
    ASSERT_NE(sound, nullptr);
  }
  std::vector<int16_t> playAt(Vec3 p, Vec3 v = Vec3{}) {
    float pos[3] = {p.x, p.y, p.z}, vel[3] = {v.x, v.y, v.z};
    gxChannel* c = sound->play3d(pos, vel);
    std::vector<int16_t> out = renderFrames(audio.get(), 8820);
    c->stop();
    return out;
  }
  std::unique_ptr<gxAudio> audio;
  gxSound* sound = nullptr;
  gxSound* flat = nullptr;
};

constexpr float kToneRms = 0.35355f;

TEST_F(Mixed3d, ASourceOnTheRightIsHeardOnTheRightAndFartherIsQuieter) {
  std::vector<int16_t> out = playAt(Vec3{4, 0, 0});
  EXPECT_EQ(peak(side(out, 0)), 0.0f);
  EXPECT_NEAR(rms(side(out, 1)), kToneRms * 0.25f, 0.005f);
  out = playAt(Vec3{0, 0, 2});
  EXPECT_NEAR(rms(side(out, 0)), kToneRms * 0.5f, 0.005f);
  EXPECT_NEAR(rms(side(out, 1)), kToneRms * 0.5f, 0.005f);
}

TEST_F(Mixed3d, TheListenerAndTheFactorsMoveTheSound) {
  float pos[3] = {4, 0, 0}, zero[3] = {0, 0, 0};
  float back[3] = {0, 0, -1}, up[3] = {0, 1, 0};
  audio->set3dListener(zero, zero, back, up);  // facing -z: +x is on the left
  std::vector<int16_t> out = playAt(Vec3{4, 0, 0});
  EXPECT_GT(rms(side(out, 0)), 0.05f);
  EXPECT_EQ(peak(side(out, 1)), 0.0f);
  audio->set3dListener(pos, zero, back, up);  // standing on the source
  out = playAt(Vec3{4, 0, 0});
  EXPECT_NEAR(rms(side(out, 0)), kToneRms, 0.005f);
  audio->set3dListener(zero, zero, back, up);
  audio->set3dFactors(0.0f, 1.0f, 1.0f);  // no rolloff
  out = playAt(Vec3{0, 0, 50});
  EXPECT_NEAR(rms(side(out, 0)), kToneRms, 0.005f);
}

TEST_F(Mixed3d, DopplerShiftsThePitchHeard) {
  float away = toneHz(side(playAt(Vec3{0, 0, 10}, Vec3{0, 0, 34}), 0));
  float toward = toneHz(side(playAt(Vec3{0, 0, 10}, Vec3{0, 0, -34}), 0));
  EXPECT_NEAR(away, 1000.0f * 340.0f / 374.0f, 10.0f);
  EXPECT_NEAR(toward, 1000.0f * 340.0f / 306.0f, 10.0f);
}

TEST_F(Mixed3d, AChannelFollowsItsSource) {
  float pos[3] = {-4, 0, 0}, vel[3] = {0, 0, 0};
  gxChannel* c = sound->play3d(pos, vel);
  std::vector<int16_t> left = renderFrames(audio.get(), 4410);
  float right_pos[3] = {4, 0, 0};
  c->set3d(right_pos, vel);
  std::vector<int16_t> right = renderFrames(audio.get(), 4410);
  EXPECT_GT(rms(side(left, 0)), 0.05f);
  EXPECT_EQ(peak(side(left, 1)), 0.0f);
  EXPECT_EQ(peak(side(right, 0)), 0.0f);
  EXPECT_GT(rms(side(right, 1)), 0.05f);
}

TEST_F(Mixed3d, Only3dSoundsArePositioned) {
  // A 2D sound played in 3D, or moved, stays where 2D sounds play.
  float pos[3] = {40, 0, 0}, vel[3] = {0, 0, 0};
  gxChannel* c = flat->play3d(pos, vel);
  c->set3d(pos, vel);
  std::vector<int16_t> out = renderFrames(audio.get(), 4410);
  EXPECT_NEAR(rms(side(out, 0)), kToneRms, 0.01f);
  c->stop();
  // A 3D sound played plainly sits at the origin, on the listener.
  c = sound->play();
  out = renderFrames(audio.get(), 4410);
  EXPECT_NEAR(rms(side(out, 0)), kToneRms, 0.01f);
}

}  // namespace
