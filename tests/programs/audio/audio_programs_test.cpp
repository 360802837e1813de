// Programs playing sound through a real output device: SDL's disk driver,
// which writes the mixed stream to a file that the test reads back.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/subprocess.h"
#include "tests/unit/audio/audio_fixtures.h"

namespace {

// The device's 16-bit stereo frames from the disk driver's file.
std::vector<int16_t> readOutput(const std::string& path) {
  // Reads the whole file into a string; a file that cannot be opened gives an empty stream and so
  // an empty result.
  std::ifstream f(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Each sample is two bytes, low byte first, so bytes 0x34 then 0x12 give 0x1234; a lone trailing
  // byte is left out by the division.
  std::vector<int16_t> frames(bytes.size() / 2);
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i] = int16_t(uint8_t(bytes[i * 2]) | (uint8_t(bytes[i * 2 + 1]) << 8));
  // An odd count would leave a last sample without its partner on the other side; dropping it
  // keeps whole stereo pairs.
  if (frames.size() % 2) frames.pop_back();
  return frames;
}

// The part of the output where something sounds.
std::vector<float> sounding(const std::vector<int16_t>& stereo, int which) {
  // Trims samples quieter than 0.02 in magnitude from both ends of the chosen side, so silence
  // before and after the sound is cut while gaps inside are kept.
  std::vector<float> all = side(stereo, which);
  size_t first = 0, last = all.size();
  while (first < all.size() && std::fabs(all[first]) < 0.02f) ++first;
  while (last > first && std::fabs(all[last - 1]) < 0.02f) --last;
  // If every sample is quiet, first reaches the end, last stops at first, and the result is empty.
  return std::vector<float>(all.begin() + long(first), all.begin() + long(last));
}

// SDL's disk driver is chosen by SDL_AUDIODRIVER and writes its stream to the file named by
// SDL_DISKAUDIOFILE.
std::vector<std::string> diskDevice(const std::string& output) {
  return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + output};
}

TEST(AudioPrograms, PlaySoundGivesThatToneInTheOutput) {
  std::string dir = freshDir("program_tone");
  ASSERT_TRUE(writeTone(dir + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 0.2f));
  std::string output = dir + "/out.raw";
  // play_tone runs directly here, with no qnhost in front of it.
  ProcessResult r = runProcess({programPath("play_tone")}, diskDevice(output), 20000, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<float> tone = sounding(readOutput(output), 0);
  ASSERT_GT(tone.size(), 8000u);
  // 0.2 s of sound at 44100 samples a second per side is 8820 samples.
  EXPECT_NEAR(float(tone.size()), 8820.0f, 200.0f);  // 0.2 s
  EXPECT_NEAR(toneHz(tone), 1000.0f, 15.0f);
  // 0.35355 is 0.5 / √2, the RMS of a sine whose peak is 0.5.
  EXPECT_NEAR(rms(tone), 0.35355f, 0.02f);
}

TEST(AudioPrograms, ChannelStatesReachTheProgram) {
  std::string dir = freshDir("program_states");
  ASSERT_TRUE(writeTone(dir + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 0.2f));
  ProcessResult r = runProcess({binPath("qnhost"), programPath("play_tone")},
                               diskDevice(dir + "/out.raw"), 20000, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out = lines(r.out);
  ASSERT_GE(out.size(), 3u) << r.out;
  EXPECT_EQ(out[0], "log: sound 1");
  EXPECT_EQ(out[1], "log: playing 1");
  // Under qnhost each fdebuglog line comes out with a "log: " prefix; this last state follows the
  // 500 ms wait, which is longer than the 0.2 s tone.
  EXPECT_EQ(out[2], "log: playing 0");
}

TEST(AudioPrograms, MusicStreamsFromAWindowsStyleName) {
  std::string dir = freshDir("program_music");
  std::filesystem::create_directories(dir + "/music");
  // The file sits at music/theme.ogg while play_music asks for music\theme.ogg, so it plays only
  // if the backslash name reaches this file.
  ASSERT_TRUE(writeTone(dir + "/music/theme.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 500.0f, 2.0f));
  std::string output = dir + "/out.raw";
  ProcessResult r =
      runProcess({binPath("qnhost"), programPath("play_music")}, diskDevice(output), 20000, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out = lines(r.out);
  ASSERT_GE(out.size(), 3u) << r.out;
  EXPECT_EQ(out[0], "log: music 1");
  EXPECT_EQ(out[1], "log: playing 1");
  EXPECT_EQ(out[2], "log: playing 0");
  std::vector<float> music = sounding(readOutput(output), 1);
  // 4410 samples is 0.1 s at 44100 a second; the program stops the channel after its 400 ms wait.
  ASSERT_GT(music.size(), 4410u);
  EXPECT_NEAR(toneHz(music), 500.0f, 10.0f);
}

TEST(AudioPrograms, WithoutADeviceTheProgramRunsSilently) {
  std::string dir = freshDir("program_silent");
  ASSERT_TRUE(writeTone(dir + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000.0f, 0.2f));
  // An unknown driver name leaves no device: floadsound gives 0, and the run still exits with 0.
  ProcessResult r = runProcess({binPath("qnhost"), programPath("play_tone")},
                               {"SDL_AUDIODRIVER=no_such_driver"}, 20000, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out = lines(r.out);
  ASSERT_GE(out.size(), 3u) << r.out;
  EXPECT_EQ(out[0], "log: sound 0");
  EXPECT_EQ(out[1], "log: playing 0");
  EXPECT_EQ(out[2], "log: playing 0");
}

}  // namespace
