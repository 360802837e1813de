// The layer with an output device: SDL's dummy driver, whose thread mixes
// in real time while the feeder thread decodes streams.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/audio/gxaudio.h"
#include "tests/unit/audio/audio_fixtures.h"

namespace {

// Polls until the channel stops, at most `limit_ms`.
bool stopsWithin(gxChannel* c, int limit_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (c->isPlaying()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(Device, StreamsAndSamplesPlayOutInRealTime) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string dir = freshDir("device");
  ASSERT_TRUE(writeTone(dir + "/theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 500.0f, 0.3f));
  ASSERT_TRUE(writeTone(dir + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 0.2f));
  std::unique_ptr<gxAudio> audio(gxAudio::open(nullptr));
  ASSERT_NE(audio, nullptr);
  auto started = std::chrono::steady_clock::now();
  gxChannel* music = audio->playMusic(dir + "/theme.ogg", 0);
  gxChannel* tone = audio->loadSound(dir + "/tone.wav", false)->play();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(tone, nullptr);
  music->setVolume(0.5f);
  music->setPaused(true);
  music->setPaused(false);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(stopsWithin(tone, 3000));
  EXPECT_TRUE(stopsWithin(music, 3000));
  // Played out, not skipped: at least the stream's length went by.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  // Played again while the threads run.
  EXPECT_EQ(audio->playMusic(dir + "/theme.ogg", 0), music);
  EXPECT_TRUE(music->isPlaying());
}

TEST(Device, NoDeviceIsNoLayer) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_EQ(gxAudio::open(nullptr), nullptr);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
