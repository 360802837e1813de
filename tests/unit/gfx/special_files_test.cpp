#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/audio/audio_path.h"
#include "platform/gfx/gfx_file.h"

// Loaders read only regular files: a pipe named as an image or a sound would
// otherwise block the program for ever.
TEST(SpecialFiles, PipesAndFoldersAreNoImagesOrSounds) {
  std::string dir = testing::TempDir() + "/special" + std::to_string(getpid());
  std::filesystem::create_directories(dir + "/folder.png");
  ASSERT_EQ(mkfifo((dir + "/pipe.bmp").c_str(), 0600), 0);
  for (const char* name : {"/pipe.bmp", "/folder.png", "/missing.png"}) {
    EXPECT_EQ(openGfxFile(dir + name), nullptr) << name;
    EXPECT_EQ(audioFilePath(dir + name), "") << name;
  }
  { std::FILE* f = std::fopen((dir + "/Real.BMP").c_str(), "wb"); std::fclose(f); }
  std::FILE* f = openGfxFile(dir + "\\real.bmp");
  EXPECT_NE(f, nullptr);
  if (f) std::fclose(f);
  EXPECT_EQ(std::filesystem::path(audioFilePath(dir + "/REAL.bmp")).filename(), "Real.BMP");
  std::filesystem::remove_all(dir);
}
