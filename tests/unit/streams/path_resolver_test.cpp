/*
 * Exercises resolveForReading and resolveForCreating against a small tree rebuilt in a scratch
 * directory for each case. Names may mix separators, repeat them and use any case. Each component
 * is matched to an existing entry, and the result uses '/' with the on-disk spelling, or is empty
 * when no path fits. Results must follow renames, deletions and directory changes at once.
 */
#include "platform/runtime/path_resolver.h"

#include <sys/stat.h>

#include <filesystem>

#include "tests/unit/streams/stream_test_support.h"

namespace {

// data/sub/file.txt, Data2/Mixed.TXT, dup/Aa, dup/aA, plain.txt
struct Tree : testing::Test {
  ScratchDir dir;
  // The dup directory holds two names that differ only in case, so the tie rule can be checked.
  void SetUp() override {
    writeBytes("data/sub/file.txt", "x");
    writeBytes("Data2/Mixed.TXT", "x");
    writeBytes("dup/Aa", "x");
    writeBytes("dup/aA", "x");
    writeBytes("plain.txt", "x");
  }
};

}  // namespace

TEST_F(Tree, ReadingMatchesEachComponentIgnoringCase) {
  const struct {
    std::string name, path;
  } cases[] = {
      {"data/sub/file.txt", "data/sub/file.txt"},
      {"Data\\Sub\\FILE.TXT", "data/sub/file.txt"},
      {"data2\\mixed.txt", "Data2/Mixed.TXT"},
      {"DATA/SUB/", "data/sub/"},
      {"data//sub\\\\file.txt", "data/sub/file.txt"},
      {"./Data/Sub/File.txt", "./data/sub/file.txt"},
      {"data\\sub\\..\\SUB\\file.TXT", "data/sub/../sub/file.txt"},
      {"dup/AA", "dup/Aa"},  // two entries match: the first in byte order
      {"dup/aA", "dup/aA"},  // the exact name wins
      {"PLAIN.TXT", "plain.txt"},
      {"\\", "/"},
      {"missing.txt", ""},
      {"data/missing/file.txt", ""},
      {"plain.txt/x", ""},
      {"C:\\data\\sub\\file.txt", ""},
      {"c:data", ""},
      {"z:", ""},
      {"", ""},
      {std::string("plain.txt\0.png", 14), ""},
  };
  // "dup/AA" matches both entries and picks "dup/Aa" because 'A' sorts before 'a'; drive letters,
  // an embedded NUL, empty text and paths through a missing directory or a file all give "".
  for (const auto& c : cases) EXPECT_EQ(resolveForReading(c.name), c.path) << c.name;
}

TEST_F(Tree, AbsoluteNamesMatchToo) {
  std::string root = dir.path.string();
  std::string windows = root;
  for (char& c : windows)
    if (c == '/') c = '\\';
  // An absolute path written with backslashes and mixed case resolves to the real spelling under
  // the scratch root.
  EXPECT_EQ(resolveForReading(windows + "\\DATA\\sub\\File.Txt"), root + "/data/sub/file.txt");
}

TEST_F(Tree, CreatingKeepsTheCaseGivenUnlessAnEntryMatches) {
  const struct {
    std::string name, path;
  } cases[] = {
      {"NewFile.TXT", "NewFile.TXT"},
      {"DATA\\SUB\\New.txt", "data/sub/New.txt"},
      {"data/sub/FILE.TXT", "data/sub/file.txt"},
      {"NewDir\\", "NewDir/"},
      {"DATA2", "Data2"},
      {"nodir/new.txt", ""},
      {"plain.txt/new.txt", ""},
      {"C:\\new.txt", ""},
      {"", ""},
  };
  // For creating, the last component may be new and keeps its given case, but every earlier
  // component must already exist as a directory.
  for (const auto& c : cases) EXPECT_EQ(resolveForCreating(c.name), c.path) << c.name;
}

TEST_F(Tree, RenamesAndDeletionsAreSeenAtOnce) {
  EXPECT_EQ(resolveForReading("DATA/sub/file.txt"), "data/sub/file.txt");
  std::filesystem::rename("data", "DaTa");
  // After the rename, the same name resolves to the new spelling, so no stale result is reused.
  EXPECT_EQ(resolveForReading("DATA/sub/file.txt"), "DaTa/sub/file.txt");
  std::filesystem::remove_all("DaTa");
  EXPECT_EQ(resolveForReading("DATA/sub/file.txt"), "");
  writeBytes("data/sub/FILE.txt", "y");
  EXPECT_EQ(resolveForReading("DATA/sub/file.txt"), "data/sub/FILE.txt");
}

TEST_F(Tree, ChangingDirectoryDoesNotConfuseTheCache) {
  writeBytes("other/DATA/sub/file.txt", "x");
  EXPECT_EQ(resolveForReading("Data/sub/file.txt"), "data/sub/file.txt");
  ASSERT_EQ(chdir("other"), 0);
  // Relative names resolve against the current directory at the time of the call, so after chdir
  // the same name finds a different entry.
  EXPECT_EQ(resolveForReading("Data/sub/file.txt"), "DATA/sub/file.txt");
  ASSERT_EQ(chdir(".."), 0);
}
