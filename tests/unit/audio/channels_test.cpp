// The layer's channel objects: how the round-robin table hands them out,
// grows, and reuses the ones whose sound has ended.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <memory>
#include <set>

#include "platform/audio/gxaudio.h"
#include "tests/unit/audio/audio_fixtures.h"

namespace {

// At 44100 Hz, 0.0005 s truncates to 22 frames, so one 64-frame render plays the click to its end.
std::string writeClick(const std::string& dir) {
  std::string path = dir + "/click.wav";
  EXPECT_TRUE(writeTone(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 0.0005f));  // 22 frames
  return path;
}

// Each render ends the click just played, so no slot is busy at the next play. The first
// kChannelTableSize plays take slots 0, 1, 2 and so on in turn. Later plays wrap round to the same
// channel objects, and the table never grows.
TEST(ChannelTable, SequentialPlaysFillTheSlotsInTurnThenReuseThem) {
  std::string dir = freshDir("table");
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr));
  gxSound* click = audio->loadSound(writeClick(dir), false);
  ASSERT_NE(click, nullptr);
  std::vector<int16_t> out(64 * 2);
  std::vector<gxChannel*> first;
  for (int i = 0; i < 10000; ++i) {
    gxChannel* c = click->play();
    ASSERT_NE(c, nullptr) << i;
    if (i < gxAudio::kChannelTableSize) {
      ASSERT_EQ(audio->channelSlotOf(c), i);
      first.push_back(c);
    } else {
      ASSERT_EQ(c, first[size_t(i % gxAudio::kChannelTableSize)]) << i;
    }
    audio->render(out.data(), 64);  // the click ends
  }
  EXPECT_EQ(audio->channelCount(), gxAudio::kChannelTableSize + 1);  // and the CD channel
  EXPECT_EQ(audio->channelTableSize(), gxAudio::kChannelTableSize);
}

// A looping sound never ends, so every slot stays busy. The extra play finds none free, doubles
// the table, and takes the first added slot; the next play takes the one after it.
TEST(ChannelTable, GrowsWhenEverySlotIsPlaying) {
  std::string dir = freshDir("grow");
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr, 5000));
  gxSound* s = audio->loadSound(writeClick(dir), false);
  s->setLoop(true);
  for (int i = 0; i < gxAudio::kChannelTableSize; ++i) ASSERT_NE(s->play(), nullptr);
  gxChannel* extra = s->play();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(audio->channelTableSize(), 2 * gxAudio::kChannelTableSize);
  EXPECT_EQ(audio->channelSlotOf(extra), gxAudio::kChannelTableSize);
  EXPECT_EQ(audio->channelSlotOf(s->play()), gxAudio::kChannelTableSize + 1);
}

TEST(ChannelTable, AReusedChannelControlsOnlyItsNewSound) {
  std::string dir = freshDir("reuse");
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr, 1));
  gxSound* s = audio->loadSound(writeClick(dir), false);
  gxSoundChannel* c = static_cast<gxSoundChannel*>(s->play());
  // Copied while the click plays, before its voice is handed out again.
  VoiceRef old_voice = c->voice;
  audio->render(std::vector<int16_t>(128).data(), 64);
  s->setLoop(true);
  gxChannel* again = s->play();  // the one voice, given again
  ASSERT_NE(again, nullptr);
  // A voice reference kept from before names nothing now.
  EXPECT_FALSE(audio->mixer.isPlaying(old_voice));
  // Stopping through the old reference must not reach the looping sound now playing on that voice.
  audio->mixer.stop(old_voice);
  EXPECT_TRUE(again->isPlaying());
}

// Offline there is no disc, so every mode returns no channel. cdPlayMode maps 1, 2 and 3 to their
// modes, while 0 and 4 fall back to CD_ONCE.
TEST(CdChannel, NoDiscPlaysInAnyMode) {
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr));
  for (int mode : {0, 1, 2, 3, 4}) EXPECT_EQ(audio->playCDTrack(1, mode), nullptr) << mode;
  EXPECT_EQ(cdPlayMode(1), CD_ONCE);
  EXPECT_EQ(cdPlayMode(2), CD_LOOPED);
  EXPECT_EQ(cdPlayMode(3), CD_CONTINUOUS);
  EXPECT_EQ(cdPlayMode(0), CD_ONCE);
  EXPECT_EQ(cdPlayMode(4), CD_ONCE);
}

}  // namespace
