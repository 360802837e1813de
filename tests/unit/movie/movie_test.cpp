// Movies made here by FFmpeg's encoders play into their canvas frame by
// frame on a test clock, stretch onto other canvases, report their size and
// their end, send their sound to the output, and malformed files or names
// that are not local files are refused.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/gxaudio.h"
#include "platform/audio/movie_sound_out.h"
#include "platform/gfx/gxmovie.h"
#include "tests/unit/gfx/gfx_fixture.h"
#include "tests/unit/input/test_clock.h"
#include "tests/unit/movie/movie_writer.h"

namespace {

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF,
                   BLACK = 0x000000, YELLOW = 0xFFFF00;

// Colours come back through YUV: near, not equal.
::testing::AssertionResult near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16}) {
    int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
    if (std::abs(a - b) > 24)
      return ::testing::AssertionFailure()
             << std::hex << "got 0x" << (got & 0xFFFFFF) << ", want about 0x" << want;
  }
  return ::testing::AssertionSuccess();
}

class Movies : public testing::Test {
 protected:
  void SetUp() override {
    TestClock::install();
    dir = testing::TempDir() + "qn_movies_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    recipe.left = {RED, GREEN, BLUE, WHITE};
    recipe.right = {BLUE, BLACK, YELLOW, RED};
  }
  void TearDown() override {
    g.reset();
    TestClock::remove();
    std::filesystem::remove_all(dir);
  }
  std::string make(const std::string& name) {
    std::string path = dir + name;
    EXPECT_TRUE(writeMovie(path, recipe));
    return path;
  }
  void writeBytes(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
  }

  std::string dir;
  MovieRecipe recipe;  // four frames at 10 per second: 0, 100, 200 and 300 ms
  std::unique_ptr<gxGraphics> g = makeGraphics(FORMAT_X8R8G8B8, 320, 240);
};

TEST_F(Movies, PlaysEachFrameWhenItIsDueAndThenEnds) {
  gxMovie* m = g->openMovie(make("colours.avi"));
  ASSERT_TRUE(m);
  EXPECT_EQ(g->verifyMovie(m), m);
  EXPECT_EQ(m->getWidth(), 64);
  EXPECT_EQ(m->getHeight(), 48);
  EXPECT_TRUE(m->isPlaying());
  gxCanvas* video = m->getCanvas();
  EXPECT_TRUE(near(video->getPixel(10, 10), RED));  // the first frame is there at once

  gxCanvas* screen = g->getBackCanvas();
  struct Step {
    uint32_t at;
    uint32_t left, right;
  } steps[] = {{0, RED, BLUE},      {99, RED, BLUE},   {100, GREEN, BLACK},
               {250, BLUE, YELLOW}, {310, WHITE, RED}, {399, WHITE, RED}};
  for (const Step& s : steps) {
    TestClock::now = 100000 + s.at;
    ASSERT_TRUE(m->draw(screen, 0, 0, 64, 48)) << s.at;
    EXPECT_TRUE(near(screen->getPixel(5, 40), s.left)) << s.at;
    EXPECT_TRUE(near(screen->getPixel(60, 3), s.right)) << s.at;
    EXPECT_TRUE(near(video->getPixel(5, 40), s.left)) << s.at;
  }
  // The last frame's time is over.
  screen->cls();
  TestClock::now = 100000 + 400;
  EXPECT_FALSE(m->draw(screen, 0, 0, 64, 48));
  EXPECT_FALSE(m->isPlaying());
  EXPECT_EQ(screen->getPixel(5, 40) & 0xFFFFFF, 0u);  // nothing drawn once ended
  TestClock::now = 100000;
  EXPECT_FALSE(m->draw(screen, 0, 0, 64, 48));  // for good
}

TEST_F(Movies, TimeRunsFromTheOpeningAndLateDrawsSkipFrames) {
  gxMovie* m = g->openMovie(make("skip.avi"));
  ASSERT_TRUE(m);
  TestClock::now += 320;  // the first draw comes late: the fourth frame is due
  ASSERT_TRUE(m->draw(g->getBackCanvas(), 0, 0, 64, 48));
  EXPECT_TRUE(near(g->getBackCanvas()->getPixel(5, 5), WHITE));
  TestClock::now += 5000;
  EXPECT_FALSE(m->draw(g->getBackCanvas(), 0, 0, 64, 48));
}

TEST_F(Movies, StretchesTheFrameIgnoringOriginAndViewport) {
  gxMovie* m = g->openMovie(make("stretch.avi"));
  ASSERT_TRUE(m);
  gxCanvas* dest = g->createCanvas(200, 150, 0);
  dest->setClsColor(0x102030);
  dest->cls();
  dest->setOrigin(50, 50);
  dest->setViewport(0, 0, 5, 5);
  ASSERT_TRUE(m->draw(dest, 10, 20, 128, 96));
  dest->setOrigin(0, 0);
  dest->setViewport(0, 0, 200, 150);
  EXPECT_TRUE(near(dest->getPixel(12, 22), RED));
  EXPECT_TRUE(near(dest->getPixel(70, 110), RED));  // left half, doubled: columns 10-73
  EXPECT_TRUE(near(dest->getPixel(76, 22), BLUE));  // right half: 74-137
  EXPECT_TRUE(near(dest->getPixel(137, 115), BLUE));
  EXPECT_EQ(dest->getPixel(9, 22) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(dest->getPixel(138, 22) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(dest->getPixel(40, 116) & 0xFFFFFF, 0x102030u);
  // A rectangle leaving the surface draws nothing, and the movie plays on.
  dest->cls();
  EXPECT_TRUE(m->draw(dest, 150, 0, 64, 48));
  EXPECT_EQ(dest->getPixel(160, 10) & 0xFFFFFF, 0x102030u);
}

TEST_F(Movies, FramesLandInEveryDisplayFormat) {
  const PixelFormatDesc formats[] = {FORMAT_R5G6B5, FORMAT_R8G8B8, FORMAT_X8R8G8B8};
  std::string path = make("formats.avi");
  for (const PixelFormatDesc& f : formats) {
    auto gf = makeGraphics(f, 160, 120);
    gxMovie* m = gf->openMovie(path);
    ASSERT_TRUE(m) << f.bitCount;
    EXPECT_EQ(m->getCanvas()->getDepth(), int32_t(f.bitCount));
    TestClock::now = 100000 + 250;
    ASSERT_TRUE(m->draw(gf->getFrontCanvas(), 0, 0, 64, 48));
    EXPECT_TRUE(near(gf->getFrontCanvas()->getPixel(3, 3), BLUE)) << f.bitCount;
    EXPECT_TRUE(near(gf->getFrontCanvas()->getPixel(63, 47), YELLOW)) << f.bitCount;
    TestClock::now = 100000;
  }
}

TEST_F(Movies, NamesGoThroughThePathResolver) {
  std::filesystem::create_directories(dir + "Films");
  make("Films/Intro.avi");
  std::string windows = dir + "films\\INTRO.AVI";
  EXPECT_TRUE(g->openMovie(windows));
}

TEST_F(Movies, ClosingFreesTheMovieAndItsCanvas) {
  std::string path = make("close.avi");
  uint64_t before = videoMemoryFree();
  gxMovie* m = g->openMovie(path);
  ASSERT_TRUE(m);
  EXPECT_LT(videoMemoryFree(), before);
  g->closeMovie(m);
  EXPECT_EQ(g->verifyMovie(m), nullptr);
  EXPECT_EQ(videoMemoryFree(), before);
  // Those left open go with the graphics object.
  ASSERT_TRUE(g->openMovie(path));
  ASSERT_TRUE(g->openMovie(path));
  g.reset();
  g = makeGraphics(FORMAT_X8R8G8B8, 320, 240);
}

// Records what the movie pushes; `room` frames at most per push.
struct RecordingSound : gxMovieSound {
  std::vector<int16_t>* frames;
  int* finished;
  int32_t room;
  RecordingSound(std::vector<int16_t>* f, int* done, int32_t r)
      : frames(f), finished(done), room(r) {}
  int32_t push(const int16_t* pcm, int32_t count) override {
    int32_t n = std::min(count, room);
    frames->insert(frames->end(), pcm, pcm + size_t(n) * 2);
    return n;
  }
  void finish() override { ++*finished; }
};

TEST_F(Movies, SoundIsResampledToStereoAt44100AndPushedAlong) {
  recipe.soundRate = 22050;
  recipe.left.assign(10, GREEN);  // a second of movie
  recipe.right.assign(10, GREEN);
  std::string path = make("sound.avi");
  std::vector<int16_t> pcm;
  int finished = 0;
  g->movieSound = [&] { return std::make_unique<RecordingSound>(&pcm, &finished, 1 << 30); };
  gxMovie* m = g->openMovie(path);
  ASSERT_TRUE(m);
  // Opening already sends the first half second.
  EXPECT_GE(pcm.size() / 2, 22050u);
  for (uint32_t t = 0; t <= 1200; t += 40) {
    TestClock::now = 100000 + t;
    m->draw(g->getBackCanvas(), 0, 0, 64, 48);
  }
  EXPECT_FALSE(m->isPlaying());
  EXPECT_EQ(finished, 1);
  // One second of mono at 22,050 Hz: 44,100 stereo frames.
  EXPECT_NEAR(double(pcm.size() / 2), 44100.0, 100.0);
  // Both channels carry the square wave of 441 Hz: 882 sign changes.
  int changes = 0, peak = 0, differ = 0;
  for (size_t i = 2; i < pcm.size(); i += 2) {
    changes += (pcm[i] >= 0) != (pcm[i - 2] >= 0);
    peak = std::max(peak, std::abs(int(pcm[i])));
    differ += pcm[i] != pcm[i + 1];
  }
  EXPECT_NEAR(changes, 882, 6);
  EXPECT_GT(peak, 4000);
  EXPECT_EQ(differ, 0);
}

// The movie's sound through the mixer's PCM channel, mixed offline.
TEST_F(Movies, SoundPlaysOnTheMixer) {
  recipe.soundRate = 22050;
  recipe.left.assign(10, GREEN);
  recipe.right.assign(10, GREEN);
  std::string path = make("mixed.avi");
  std::unique_ptr<gxAudio> audio(gxAudio::openOffline(nullptr, 8));
  ASSERT_TRUE(audio);
  g->movieSound = [&] { return openMovieSound(audio.get()); };
  gxMovie* m = g->openMovie(path);
  ASSERT_TRUE(m);
  EXPECT_EQ(audio->mixer.playingVoices(), 1);
  std::vector<int16_t> mixed, block(1764 * 2);  // 40 ms a draw
  for (uint32_t t = 0; t <= 1400; t += 40) {
    TestClock::now = 100000 + t;
    m->draw(g->getBackCanvas(), 0, 0, 64, 48);
    audio->render(block.data(), 1764);
    mixed.insert(mixed.end(), block.begin(), block.end());
  }
  EXPECT_FALSE(m->isPlaying());
  int changes = 0, peak = 0;
  for (size_t i = 2; i < mixed.size(); i += 2) {
    changes += (mixed[i] > 0) != (mixed[i - 2] > 0);
    peak = std::max(peak, std::abs(int(mixed[i])));
  }
  EXPECT_NEAR(changes, 882, 20);  // a second of 441 Hz
  EXPECT_GT(peak, 2000);
  EXPECT_EQ(audio->mixer.playingVoices(), 0);  // finished and drained
  // The audio layer may go first; the movie closes after it unharmed.
  ASSERT_TRUE(g->openMovie(path));
  audio.reset();
  g.reset();
  g = makeGraphics(FORMAT_X8R8G8B8, 320, 240);
}

TEST_F(Movies, AnOutputThatTakesNothingHoldsUpNeitherPictureNorEnd) {
  recipe.soundRate = 44100;
  recipe.soundChannels = 2;
  recipe.left.assign(50, BLUE);  // five seconds
  recipe.right.assign(50, RED);
  std::string path = make("stalled.avi");
  std::vector<int16_t> pcm;
  int finished = 0;
  g->movieSound = [&] { return std::make_unique<RecordingSound>(&pcm, &finished, 0); };
  gxMovie* m = g->openMovie(path);
  ASSERT_TRUE(m);
  TestClock::now += 4950;
  EXPECT_TRUE(m->draw(g->getBackCanvas(), 0, 0, 64, 48));
  EXPECT_TRUE(near(g->getBackCanvas()->getPixel(1, 1), BLUE));
  TestClock::now += 100;
  EXPECT_FALSE(m->draw(g->getBackCanvas(), 0, 0, 64, 48));
  EXPECT_TRUE(pcm.empty());
}

TEST_F(Movies, WithoutAnOutputTheSoundIsSkipped) {
  recipe.soundRate = 22050;
  gxMovie* m = g->openMovie(make("quiet.avi"));
  ASSERT_TRUE(m);
  TestClock::now += 200;
  EXPECT_TRUE(m->draw(g->getBackCanvas(), 0, 0, 64, 48));
  EXPECT_TRUE(near(g->getBackCanvas()->getPixel(1, 1), BLUE));
}

TEST_F(Movies, MalformedFilesAreRefused) {
  recipe.left.assign(30, GREEN);
  recipe.right.assign(30, RED);
  recipe.container = "mpegts";
  std::string long_one = make("long.ts");
  recipe.container = "avi";
  std::ifstream long_in(long_one, std::ios::binary);
  std::string half((std::istreambuf_iterator<char>(long_in)), std::istreambuf_iterator<char>());
  half.resize(half.size() / 2);
  std::string good = make("good.avi");
  std::ifstream in(good, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 2000u);
  std::string noise(4096, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = char((i * 2654435761u) >> 13);
  std::string riff_noise = bytes.substr(0, 12) + noise;  // "RIFF....AVI " then nothing sensible
  std::string header_only = bytes.substr(0, 600);
  std::string scrambled = bytes;
  for (size_t i = 400; i < scrambled.size(); i += 7) scrambled[i] = char(~scrambled[i]);
  const std::pair<const char*, std::string> cases[] = {
      {"empty.avi", ""},
      {"noise.avi", noise},
      {"riff_noise.avi", riff_noise},
      {"header_only.avi", header_only},
      {"text.avi", "This is a text file, not a movie.\n"},
      {"concat.avi", "ffconcat version 1.0\nfile " + good + "\n"},
      {"scrambled.avi", scrambled},
      {"first_half.avi", half},
  };
  int opened = 0;
  for (const auto& [name, content] : cases) {
    writeBytes(name, content);
    gxMovie* m = g->openMovie(dir + name);
    if (!m) continue;
    ++opened;
    // A file damaged past its first frame may play what it can, then ends.
    int draws = 0;
    while (m->draw(g->getBackCanvas(), 0, 0, m->getWidth(), m->getHeight()) && draws < 100) {
      TestClock::now += 50;
      ++draws;
    }
    EXPECT_LT(draws, 100) << name;
    EXPECT_NE(std::string(name), "empty.avi");
    EXPECT_NE(std::string(name), "noise.avi");
    EXPECT_NE(std::string(name), "text.avi");
    EXPECT_NE(std::string(name), "concat.avi");  // would open another file
    g->closeMovie(m);
  }
  EXPECT_EQ(opened, 1);  // the first half of a transport stream plays
  EXPECT_FALSE(g->openMovie(dir + "missing.avi"));
  EXPECT_FALSE(g->openMovie(dir));  // a directory
  ASSERT_EQ(mkfifo((dir + "pipe.avi").c_str(), 0600), 0);
  EXPECT_FALSE(g->openMovie(dir + "pipe.avi"));  // would wait for a writer forever
  EXPECT_FALSE(g->openMovie(""));
}

// Neither the name nor the file can make the movie reach the network: a
// listener on the loopback sees no connection.
TEST_F(Movies, NothingButLocalFilesIsOpened) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  ASSERT_EQ(listen(listener, 4), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/movie.avi";

  writeBytes("playlist.avi",
             "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + url + "\n#EXT-X-ENDLIST\n");
  EXPECT_FALSE(g->openMovie(dir + "playlist.avi"));
  EXPECT_FALSE(g->openMovie(url));
  EXPECT_FALSE(g->openMovie("tcp://127.0.0.1:" + std::to_string(ntohs(addr.sin_port))));
  EXPECT_FALSE(g->openMovie("file:" + make("real.avi")));  // no file is named so
  EXPECT_LT(accept(listener, nullptr, nullptr), 0);        // nobody came
  close(listener);

  // A file whose name would read as a protocol is still just a file.
  std::filesystem::create_directories(dir + "sub");
  std::filesystem::copy_file(dir + "real.avi", dir + "sub/concat:real.avi");
  EXPECT_TRUE(g->openMovie(dir + "sub/concat:real.avi"));
}

}  // namespace
