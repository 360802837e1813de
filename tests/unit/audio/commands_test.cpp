// The audio commands over an offline layer, and without any layer.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

#include "commands/audio/audio_module.h"
#include "core/runtime/qnex.h"
#include "core/util/handles.h"
#include "platform/audio/gxaudio.h"
#include "tests/unit/audio/audio_fixtures.h"

namespace {

// Wraps a path as the qnStr argument that LoadSound, Load3DSound and PlayMusic take.
qnStr* text(const std::string& s) { return new qnStr(s); }

// Each test gets a fresh directory holding a 0.1 s 1000 Hz WAV and a 0.5 s 500 Hz Ogg, plus an
// offline layer installed in the global gx_audio, which is how the commands reach a layer.
class AudioCommands : public testing::Test {
 protected:
  void SetUp() override {
    dir = freshDir("commands");
    tone = dir + "/tone.wav";
    ASSERT_TRUE(writeTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 0.1f));
    music = dir + "/theme.ogg";
    ASSERT_TRUE(writeTone(music, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 500.0f, 0.5f));
    gx_audio = gxAudio::openOffline(nullptr);
  }
  void TearDown() override {
    delete gx_audio;
    // Resetting to null matters: AudioWithoutDevice has no fixture and asserts that gx_audio is
    // null, so a layer left behind here would make it fail.
    gx_audio = nullptr;
  }
  std::vector<int16_t> render(int frames) { return renderFrames(gx_audio, frames); }

  std::string dir, tone, music;
};

// collect gets no context of its own, so the list to fill is passed through this global, which is
// set only while audio_link runs.
std::vector<std::string>* registered = nullptr;
void collect(const char* name, void*) { registered->push_back(name); }

// The list is compared exactly and in order, so renaming, reordering or adding a registration in
// audio_link must be mirrored here.
TEST(AudioLink, RegistersTheCommandsInOrder) {
  std::vector<std::string> names;
  registered = &names;
  audio_link(collect);
  registered = nullptr;
  EXPECT_EQ(names, (std::vector<std::string>{
                       "%LoadSound$filename", "FreeSound%sound", "LoopSound%sound",
                       "SoundPitch%sound%pitch", "SoundVolume%sound#volume", "SoundPan%sound#pan",
                       "%PlaySound%sound", "%PlayMusic$midifile", "%PlayCDTrack%track%mode=1",
                       "StopChannel%channel", "PauseChannel%channel", "ResumeChannel%channel",
                       "ChannelPitch%channel%pitch", "ChannelVolume%channel#volume",
                       "ChannelPan%channel#pan", "%ChannelPlaying%channel",
                       "%Load3DSound$filename"}));
}

// Without the fixture no layer exists; every loader then answers 0, and every other command given
// handle 0 returns quietly instead of throwing.
TEST(AudioWithoutDevice, LoadsAndPlaysNothing) {
  std::string dir = freshDir("nodevice");
  std::string tone = dir + "/tone.wav";
  ASSERT_TRUE(writeTone(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 0.1f));
  ASSERT_EQ(gx_audio, nullptr);
  EXPECT_EQ(LoadSound(text(tone)), 0);
  EXPECT_EQ(Load3DSound(text(tone)), 0);
  EXPECT_EQ(PlayMusic(text(tone)), 0);
  EXPECT_EQ(PlayCDTrack(1, 1), 0);
  // Handle 0 everywhere does nothing.
  FreeSound(0);
  LoopSound(0);
  SoundPitch(0, 100);
  SoundVolume(0, 1.0f);
  SoundPan(0, 1.0f);
  EXPECT_EQ(PlaySound(0), 0);
  StopChannel(0);
  PauseChannel(0);
  ResumeChannel(0);
  ChannelPitch(0, 100);
  ChannelVolume(0, 1.0f);
  ChannelPan(0, 1.0f);
  EXPECT_EQ(ChannelPlaying(0), 0);
}

TEST_F(AudioCommands, PlayASoundAndControlItsChannel) {
  int32_t sound = LoadSound(text(tone));
  ASSERT_NE(sound, 0);
  int32_t channel = PlaySound(sound);
  ASSERT_NE(channel, 0);
  EXPECT_EQ(ChannelPlaying(channel), 1);
  ChannelPan(channel, 1.0f);
  std::vector<int16_t> out = render(2205);
  EXPECT_EQ(peak(side(out, 0)), 0.0f);
  EXPECT_GT(rms(side(out, 1)), 0.3f);
  PauseChannel(channel);
  EXPECT_EQ(peak(side(render(1000), 1)), 0.0f);
  EXPECT_EQ(ChannelPlaying(channel), 1);
  ResumeChannel(channel);
  EXPECT_GT(rms(side(render(1000), 1)), 0.3f);
  StopChannel(channel);
  EXPECT_EQ(ChannelPlaying(channel), 0);
}

// Channel objects come from a fixed table and are reused, but each reuse gets a new handle, so an
// old handle must fail its lookup rather than steer the newer playback.
TEST_F(AudioCommands, AKeptChannelHandleNeverReachesALaterSound) {
  int32_t sound = LoadSound(text(tone));
  int32_t first = PlaySound(sound);
  void* object = handleLookup(first, handleMask(HK_CHANNEL));
  // 8820 frames at 44100 Hz are 0.2 s, twice the tone's length.
  render(8820);  // the sound ends
  EXPECT_EQ(ChannelPlaying(first), 0);
  // Plays until the table comes round to the first channel object again.
  LoopSound(sound);
  int32_t later = 0;
  for (int i = 0; i < gxAudio::kChannelTableSize; ++i) {
    later = PlaySound(sound);
    // Every channel but the last is stopped; the test expects the final play, after
    // kChannelTableSize plays, to land on the first channel's object.
    if (i + 1 < gxAudio::kChannelTableSize) StopChannel(later);
  }
  // The same channel object, under a new handle.
  EXPECT_EQ(handleLookup(later, handleMask(HK_CHANNEL)), object);
  EXPECT_NE(later, first);
  // Both calls on the stale handle must be no-ops: the later channel keeps playing at full volume
  // on the left side.
  StopChannel(first);
  ChannelVolume(first, 0.0f);
  EXPECT_EQ(ChannelPlaying(first), 0);
  EXPECT_EQ(ChannelPlaying(later), 1);
  EXPECT_GT(rms(side(render(2205), 0)), 0.3f);
}

// Sound handles are strict: a channel handle, an unknown number or a negative one throws qnEx,
// while channel commands given the same kinds of wrong handle do nothing and report not playing.
TEST_F(AudioCommands, SoundHandlesAreCheckedAndChannelHandlesIgnoredWhenUnknown) {
  int32_t sound = LoadSound(text(tone));
  int32_t channel = PlaySound(sound);
  for (int32_t bogus : {channel, 12345, -7}) {
    EXPECT_THROW(PlaySound(bogus), qnEx) << bogus;
    EXPECT_THROW(SoundVolume(bogus, 1.0f), qnEx) << bogus;
  }
  try {
    FreeSound(channel);
    ADD_FAILURE();
  } catch (const qnEx& e) {
    EXPECT_STREQ(e.message, "Sound does not exist");
  }
  // A sound id used as a channel, or no id at all: nothing happens.
  for (int32_t bogus : {sound, 12345, -7}) {
    StopChannel(bogus);
    ChannelPitch(bogus, 10);
    EXPECT_EQ(ChannelPlaying(bogus), 0);
  }
  EXPECT_EQ(ChannelPlaying(channel), 1);
  // Freeing the sound also stops the channel playing it, and the freed handle then throws like any
  // unknown one.
  FreeSound(sound);
  EXPECT_EQ(ChannelPlaying(channel), 0);
  EXPECT_THROW(PlaySound(sound), qnEx);  // freed
}

// Traced: pitch 22050 on the 44100 Hz tone halves 1000 Hz to 500 Hz, pan -1 silences the right
// side, and volume 0.5 becomes 127/255 of full, so the left RMS is 0.35355 × 0.498 ≈ 0.176.
TEST_F(AudioCommands, SoundSettingsAreDefaultsForLaterPlays) {
  int32_t sound = LoadSound(text(tone));
  SoundPitch(sound, 22050);
  SoundPan(sound, -1.0f);
  SoundVolume(sound, 0.5f);
  int32_t channel = PlaySound(sound);
  std::vector<int16_t> out = render(4410);
  EXPECT_NEAR(toneHz(side(out, 0)), 500.0f, 10.0f);
  EXPECT_EQ(peak(side(out, 1)), 0.0f);
  EXPECT_NEAR(rms(side(out, 0)), 0.35355f * 127.0f / 255.0f, 0.01f);
  // ChannelPitch changes only this channel.
  ChannelPitch(channel, 44100);
  EXPECT_NEAR(toneHz(side(render(2205), 0)), 1000.0f, 20.0f);
}

// No command turns looping off again; 44100 frames are one second, ten times the tone, and the
// channel still plays.
TEST_F(AudioCommands, LoopSoundHasNoWayBack) {
  int32_t sound = LoadSound(text(tone));
  LoopSound(sound);
  SoundVolume(sound, 1.0f);  // other settings leave the loop alone
  int32_t channel = PlaySound(sound);
  render(44100);
  EXPECT_EQ(ChannelPlaying(channel), 1);
}

TEST_F(AudioCommands, MusicHasOneChannelPerFile) {
  int32_t a = PlayMusic(text(music));
  ASSERT_NE(a, 0);
  // THEME.OGG need not exist on a case-sensitive file system; the expectation is that a known
  // music file is matched by name regardless of case and its channel handed back.
  std::string upper = dir + "/THEME.OGG";
  EXPECT_EQ(PlayMusic(text(upper)), a);
  EXPECT_EQ(ChannelPlaying(a), 1);
  EXPECT_NEAR(toneHz(side(render(8820), 0)), 500.0f, 10.0f);
  EXPECT_EQ(PlayMusic(text(dir + "/none.ogg")), 0);
  EXPECT_EQ(PlayMusic(text(dir + "/none.mod")), 0);
}

TEST_F(AudioCommands, PlayCdTrackAnswersNoChannel) {
  for (int mode : {1, 2, 3}) EXPECT_EQ(PlayCDTrack(1, mode), 0);
}

// At distance 10 with the default rolloff of 1 the gain is 1 / (1 + 1 × 9) = 0.1, straight ahead
// and so centred, hence the expected RMS of 0.35355 × 0.1.
TEST_F(AudioCommands, Load3dSoundGivesAPositionedSound) {
  int32_t sound = Load3DSound(text(tone));
  ASSERT_NE(sound, 0);
  EXPECT_EQ(LoadSound(text(dir + "/missing.wav")), 0);
  float far[3] = {0, 0, 10}, still[3] = {0, 0, 0};
  // No command plays a sound in 3D, so the object is fetched from the handle table and driven
  // directly.
  gxSound* s = static_cast<gxSound*>(handleLookup(sound, handleMask(HK_SOUND)));
  ASSERT_NE(s, nullptr);
  s->play3d(far, still);
  EXPECT_NEAR(rms(side(render(2205), 0)), 0.35355f * 0.1f, 0.005f);
}

}  // namespace
