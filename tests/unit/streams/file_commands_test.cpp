/*
 * Exercises the file commands against a scratch directory, with a fresh runtime and file system
 * for each case. It covers open modes, Eof and ReadAvail, seeking, flushing at shutdown, handle
 * kinds, types and sizes, directory listings, the current directory, and creating, deleting and
 * copying. Names are matched ignoring case and may use backslashes. The Files fixture opens the
 * runtime, sets gx_runtime and calls filesystem_create, and TearDown undoes these in reverse. A
 * case that calls filesystem_destroy early calls filesystem_create again before it ends.
 */
#include "core/streams/file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "core/streams/file_stream.h"
#include "core/streams/socket_commands.h"
#include "core/streams/stream_commands.h"
#include "platform/runtime/gxruntime.h"
#include "tests/unit/streams/stream_test_support.h"

namespace {

// take turns a returned qnStr into a std::string through takeText, and S wraps text for commands
// taking a qnStr*.
std::string take(qnStr* s) { return takeText(s); }
qnStr* S(const std::string& text) { return new qnStr(text); }

struct Files : testing::Test {
  ScratchDir dir;
  gxRuntime* runtime = nullptr;
  void SetUp() override {
    runtime = openRuntime(nullptr, "", nullptr);
    ASSERT_NE(runtime, nullptr);
    gx_runtime = runtime;
    ASSERT_TRUE(filesystem_create());
  }
  void TearDown() override {
    filesystem_destroy();
    closeRuntime(runtime);
    gx_runtime = nullptr;
  }

  // Collects names from ReadDir and NextFile until the first empty name, at most 1000, or gives
  // "(none)" when ReadDir returns 0; afterwards it checks that NextFile keeps returning empty at
  // the end.
  std::vector<std::string> listing(const std::string& name) {
    std::vector<std::string> names;
    int32_t d = ReadDir(S(name));
    if (!d) return {"(none)"};
    for (int i = 0; i < 1000; ++i) {
      std::string n = take(NextFile(d));
      if (n.empty()) break;
      names.push_back(n);
    }
    EXPECT_EQ(take(NextFile(d)), "");
    CloseDir(d);
    return names;
  }
};

}  // namespace

TEST_F(Files, OpenModesCreateEmptyOrRequireTheFile) {
  // ReadFile and OpenFile need an existing file and create nothing; WriteFile creates a file or
  // empties an existing one.
  EXPECT_EQ(ReadFile(S("missing.bin")), 0);
  EXPECT_EQ(OpenFile(S("missing.bin")), 0);
  EXPECT_FALSE(std::filesystem::exists("missing.bin"));

  int32_t w = WriteFile(S("New.bin"));
  ASSERT_NE(w, 0);
  EXPECT_TRUE(std::filesystem::exists("New.bin"));
  WriteInt(w, 7);
  CloseFile(w);

  writeBytes("full.bin", "0123456789");
  int32_t again = WriteFile(S("FULL.BIN"));  // matched ignoring case: the same file
  ASSERT_NE(again, 0);
  // The file is emptied when WriteFile opens it, before any write or close.
  EXPECT_EQ(FileSize(S("full.bin")), 0);  // emptied at once
  CloseFile(again);

  writeBytes("rw.bin", "abcdef");
  int32_t rw = OpenFile(S("rw.bin"));
  ASSERT_NE(rw, 0);
  EXPECT_EQ(ReadByte(rw), 'a');
  // Reading and writing share one position: after reading 'a', the write replaces the second byte.
  WriteByte(rw, 'B');
  CloseFile(rw);
  EXPECT_EQ(readBytes("rw.bin"), "aBcdef");
}

TEST_F(Files, DirectoriesAndDevicesDoNotOpenAsFiles) {
  std::filesystem::create_directory("folder");
  for (const char* name : {"folder", "FOLDER", "/dev/null"}) {
    EXPECT_EQ(ReadFile(S(name)), 0) << name;
    EXPECT_EQ(OpenFile(S(name)), 0) << name;
    EXPECT_EQ(WriteFile(S(name)), 0) << name;
  }
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  // Opening a FIFO for reading with no writer would block; ReadFile must refuse it without
  // waiting.
  EXPECT_EQ(ReadFile(S("pipe")), 0);  // and does not hang
}

TEST_F(Files, EofAndReadAvailFollowTheBuffer) {
  writeBytes("empty.bin", "");
  writeBytes("three.bin", "xyz");
  int32_t empty = ReadFile(S("empty.bin"));
  EXPECT_EQ(Eof(empty), 1);
  int32_t three = ReadFile(S("three.bin"));
  EXPECT_EQ(ReadAvail(three), 0);  // nothing is read ahead on opening
  EXPECT_EQ(Eof(three), 0);
  EXPECT_EQ(ReadByte(three), 'x');
  EXPECT_EQ(ReadAvail(three), 2);
  // The last two bytes read as a little-endian short, which reaches the end.
  EXPECT_EQ(ReadShort(three), 'y' | 'z' << 8);
  EXPECT_EQ(Eof(three), 1);
  // A read past the end gives 0.
  EXPECT_EQ(ReadByte(three), 0);
  int32_t w = WriteFile(S("out.bin"));
  EXPECT_EQ(Eof(w), 1);  // a file opened only for writing is always at its end
  MemoryStream src("data");
  // The source position stays 0: nothing is taken from it.
  CopyStream(src.handleId, w, 16384);  // so nothing is copied into it
  EXPECT_EQ(src.pos, 0u);
  CloseFile(w);
  EXPECT_EQ(FileSize(S("out.bin")), 0);
  CloseFile(empty);
  CloseFile(three);
}

TEST_F(Files, PositionsAndSeeking) {
  writeBytes("data.bin", std::string(100, 'a'));
  int32_t f = OpenFile(S("data.bin"));
  EXPECT_EQ(FilePos(f), 0);
  EXPECT_EQ(SeekFile(f, 10), 10);
  EXPECT_EQ(FilePos(f), 10);
  ReadInt(f);
  EXPECT_EQ(FilePos(f), 14);
  // The seek lands inside data already read ahead, and the position must follow it exactly.
  EXPECT_EQ(SeekFile(f, 2), 2);  // back within the read-ahead
  EXPECT_EQ(FilePos(f), 2);
  WriteInt(f, 0x44434241);
  EXPECT_EQ(FilePos(f), 6);
  // A negative seek returns -1 and leaves the position where it was.
  EXPECT_EQ(SeekFile(f, -1), -1);
  EXPECT_EQ(FilePos(f), 6);
  EXPECT_EQ(SeekFile(f, 200), 200);  // past the end; a write there extends the file
  WriteByte(f, 'z');
  CloseFile(f);
  std::string bytes = readBytes("data.bin");
  ASSERT_EQ(bytes.size(), 201u);
  // The int written at 2 puts 'A','B','C','D' at offsets 2 to 5 of the 100 'a' bytes.
  EXPECT_EQ(bytes.substr(0, 8), "aaABCDaa");
  // The gap between the old end at 100 and the byte written at 200 reads as zero, giving 201
  // bytes.
  EXPECT_EQ(bytes[150], 0);
  EXPECT_EQ(bytes[200], 'z');
}

// Random reads, writes, seeks and Eof queries on a read-and-write stream,
// against a plain byte vector: switching between reading and writing keeps
// the file and the position right, across buffer boundaries too.
TEST_F(Files, MixedReadsWritesAndSeeksMatchAModel) {
  // A fixed seed makes every run take the same steps.
  std::mt19937 random(12345);
  std::string model(300000, '\0');
  for (char& c : model) c = char(random());
  writeBytes("model.bin", model);
  qnFileStream* f = qnFileStream::open("model.bin", qnFileStream::READ_WRITE);
  ASSERT_NE(f, nullptr);
  int64_t pos = 0;
  std::vector<uint8_t> buffer(200000);
  for (int step = 0; step < 3000; ++step) {
    int what = int(random() % 4);
    // Most counts are below 300; about one step in eight allows up to 150000, which crosses buffer
    // boundaries.
    int32_t count = int32_t(random() % (random() % 8 == 0 ? 150000 : 300));
    if (what == 0) {
      int32_t got = f->read(buffer.data(), count);
      // A read gets min(count, bytes left), with bytes left taken as 0 when the position is past
      // the end.
      int32_t expected = int32_t(std::min<int64_t>(count, std::max<int64_t>(0, int64_t(model.size()) - pos)));
      ASSERT_EQ(got, expected) << step;
      ASSERT_EQ(0, std::memcmp(buffer.data(), model.data() + pos, size_t(got))) << step;
      pos += got;
    } else if (what == 1) {
      for (int32_t i = 0; i < count; ++i) buffer[size_t(i)] = uint8_t(random());
      ASSERT_EQ(f->write(buffer.data(), count), count) << step;
      // A write past the end grows the model; any gap left by an earlier seek is already zero.
      if (pos + count > int64_t(model.size())) model.resize(size_t(pos + count));
      std::memcpy(&model[size_t(pos)], buffer.data(), size_t(count));
      pos += count;
    } else if (what == 2) {
      pos = int64_t(random() % (model.size() + 10));
      ASSERT_EQ(f->seek(pos), pos) << step;
      // The model treats a seek past the end as growing the file with zero bytes, which the final
      // comparison requires the file to match.
      if (pos > int64_t(model.size())) model.resize(size_t(pos));
    } else {
      ASSERT_EQ(f->eof(), pos >= int64_t(model.size()) ? 1 : 0) << step;
    }
    ASSERT_EQ(f->position(), pos) << step;
  }
  // Deleting the stream closes it, so the file on disk can be compared with the model.
  delete f;
  EXPECT_EQ(readBytes("model.bin"), model);
}

TEST_F(Files, StreamsLeftOpenAreFlushedWhenTheModuleEnds) {
  int32_t f = WriteFile(S("unclosed.bin"));
  // WriteString writes a 4-byte little-endian length and then the bytes; they stay buffered until
  // the module shuts down.
  WriteString(f, S("kept"));
  EXPECT_EQ(readBytes("unclosed.bin"), "");  // still in the buffer
  // Shutting down flushes each open stream and drops its handle.
  filesystem_destroy();
  EXPECT_EQ(readBytes("unclosed.bin"), bytesOf({4, 0, 0, 0, 'k', 'e', 'p', 't'}));
  EXPECT_EQ(handleLookup(f, HM_STREAM), nullptr);
  // Restores the file system that the fixture's TearDown destroys.
  ASSERT_TRUE(filesystem_create());
}

// A UDP stream is a stream but not a file, so the file commands refuse it in both modes.
TEST_F(Files, FileHandlesAreCheckedByKindInEveryMode) {
  writeBytes("a.bin", "abc");
  int32_t f = ReadFile(S("a.bin"));
  ASSERT_TRUE(sockets_create());
  int32_t udp = CreateUDPStream(0);
  ASSERT_NE(udp, 0);
  for (bool debug : {false, true}) {
    debug_mode = debug;
    EXPECT_EQ(errorOf([&] { SeekFile(udp, 0); }), "File does not exist");
    EXPECT_EQ(errorOf([&] { FilePos(udp); }), "File does not exist");
    EXPECT_EQ(errorOf([&] { CloseFile(udp); }), "File does not exist");
  }
  debug_mode = false;
  CloseFile(f);
  EXPECT_EQ(errorOf([&] { CloseFile(f); }), "File does not exist");  // closed twice
  // After the close, stream commands report the generic stream error and file commands report the
  // file error.
  EXPECT_EQ(errorOf([&] { ReadByte(f); }), "Stream does not exist");
  EXPECT_EQ(errorOf([&] { FilePos(f); }), "File does not exist");
  sockets_destroy();
}

TEST_F(Files, TypesAndSizes) {
  writeBytes("Data/Sub/File.TXT", "hello");
  std::filesystem::create_directory("empty");
  const struct {
    const char* name;
    int32_t type, size;
  } cases[] = {
      {"Data/Sub/File.TXT", 1, 5}, {"data\\sub\\file.txt", 1, 5}, {"data", 2, 0},
      {"EMPTY\\", 2, 0},           {"missing", 0, 0},             {"data/missing", 0, 0},
      {"C:\\Data", 0, 0},          {"", 0, 0},
  };
  // FileType gives 1 for a file, 2 for a directory and 0 for a missing name; directories report
  // size 0, and drive-letter names and an empty name count as missing.
  for (const auto& c : cases) {
    EXPECT_EQ(FileType(S(c.name)), c.type) << c.name;
    EXPECT_EQ(FileSize(S(c.name)), c.size) << c.name;
  }
}

TEST_F(Files, SizesAboveFourGigabytesGiveTheirLow32Bits) {
  int fd = open("big.bin", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // A sparse file of 2^32 + 5 bytes needs no disk space; FileSize reports only the low 32 bits, 5.
  bool sparse = ftruncate(fd, (int64_t(1) << 32) + 5) == 0;
  close(fd);
  if (!sparse) GTEST_SKIP() << "no sparse files here";
  EXPECT_EQ(FileSize(S("big.bin")), 5);
}

TEST_F(Files, ListingsComeInAStableOrder) {
  for (const char* name : {"b.txt", "A.txt", "c", "_x", "a.TXT", "B.TXT"}) writeBytes(name, "");
  std::filesystem::create_directory("Sub");
  std::filesystem::create_directory("empty");
  // ".", ".." come first, then names compared as if in capitals, which puts "_x" after "Sub";
  // names that tie ignoring case follow byte order, so "A.txt" comes before "a.TXT".
  EXPECT_EQ(listing("."), (std::vector<std::string>{".", "..", "A.txt", "a.TXT", "B.TXT", "b.txt",
                                                    "c", "empty", "Sub", "_x"}));
  EXPECT_EQ(listing("EMPTY"), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(listing("empty\\"), (std::vector<std::string>{".", ".."}));
  EXPECT_EQ(listing("missing"), (std::vector<std::string>{"(none)"}));
  // Listing a file gives no handle, just as a missing name does.
  EXPECT_EQ(listing("b.txt"), (std::vector<std::string>{"(none)"}));
  // An empty name lists the root directory.
  std::vector<std::string> root = listing("");
  EXPECT_NE(std::find(root.begin(), root.end(), "tmp"), root.end());
}

TEST_F(Files, DirectoryHandles) {
  int32_t d = ReadDir(S("."));
  ASSERT_NE(d, 0);
  CloseDir(d);
  // CloseDir ignores stale and unknown handles, while NextFile on a stale one raises "Directory
  // does not exist" in both modes.
  CloseDir(d);      // a listing no longer held is ignored
  CloseDir(12345);  // and so is any other handle
  for (bool debug : {false, true}) {
    debug_mode = debug;
    EXPECT_EQ(errorOf([&] { NextFile(d); }), "Directory does not exist");
  }
  debug_mode = false;
  int32_t open_one = ReadDir(S("."));
  filesystem_destroy();  // listings still open go with the file system
  // Shutting down frees listings still open; a mask of all bits finds nothing of any kind.
  EXPECT_EQ(handleLookup(open_one, ~0u), nullptr);
  ASSERT_TRUE(filesystem_create());
}

TEST_F(Files, CurrentDirectory) {
  std::filesystem::create_directories("Games/Level");
  std::string here = std::filesystem::current_path().string() + "/";
  // CurrentDir ends with a separator; ChangeDir matches names ignoring case, accepts backslashes
  // and '..', and leaves the directory as it is when the name is missing.
  EXPECT_EQ(take(CurrentDir()), here);
  ChangeDir(S("GAMES\\level"));
  EXPECT_EQ(take(CurrentDir()), here + "Games/Level/");
  ChangeDir(S("..\\.."));
  EXPECT_EQ(take(CurrentDir()), here);
  ChangeDir(S("missing"));
  EXPECT_EQ(take(CurrentDir()), here);
  ChangeDir(S("/"));
  EXPECT_EQ(take(CurrentDir()), "/");  // the root keeps a single separator
  // Returns to the starting directory before the fixture ends.
  ChangeDir(S(here));
}

TEST_F(Files, CreatingAndDeleting) {
  // CreateDir keeps the given case for a new name but reuses an existing directory whose name
  // matches ignoring case.
  CreateDir(S("NewDir"));
  EXPECT_EQ(FileType(S("NewDir")), 2);
  EXPECT_EQ(listing("."), (std::vector<std::string>{".", "..", "NewDir"}));  // case kept
  CreateDir(S("newdir\\Inner"));
  EXPECT_TRUE(std::filesystem::is_directory("NewDir/Inner"));
  // DeleteDir removes only empty directories, and DeleteDir and DeleteFile each refuse the other
  // kind of entry.
  DeleteDir(S("NEWDIR"));  // not empty: stays
  EXPECT_EQ(FileType(S("NewDir")), 2);
  writeBytes("NewDir/Inner/f.txt", "x");
  DeleteDir(S("newdir/inner/F.TXT"));  // a file is no directory
  DeleteFile(S("newdir/inner"));       // and a directory no file
  EXPECT_EQ(FileType(S("NewDir/Inner/f.txt")), 1);
  EXPECT_EQ(FileType(S("NewDir/Inner")), 2);
  DeleteFile(S("NEWDIR\\INNER\\F.TXT"));
  DeleteDir(S("newdir/inner"));
  DeleteDir(S("newdir"));
  EXPECT_EQ(FileType(S("NewDir")), 0);
}

TEST_F(Files, CopyingNeverTruncatesAndFailedCopiesLeaveTheTarget) {
  writeBytes("Save.dat", "precious");
  writeBytes("other.dat", "old");
  std::filesystem::create_directory("dir");
  // CopyFile writes to the existing entry that matches ignoring case rather than making a second
  // file spelled differently.
  CopyFile(S("Save.dat"), S("copy.dat"));
  EXPECT_EQ(readBytes("copy.dat"), "precious");
  CopyFile(S("save.dat"), S("OTHER.DAT"));  // overwrites, through its own case
  EXPECT_EQ(readBytes("other.dat"), "precious");
  EXPECT_FALSE(std::filesystem::exists("OTHER.DAT"));

  // Onto itself, by every spelling.
  for (const char* self : {"Save.dat", "SAVE.DAT", "./save.dat", "dir\\..\\Save.dat"}) {
    // Copying a file onto itself, under any spelling that resolves to it, must leave its contents.
    CopyFile(S("Save.dat"), S(self));
    EXPECT_EQ(readBytes("Save.dat"), "precious") << self;
  }
  ASSERT_EQ(link("Save.dat", "hard.dat"), 0);
  // A hard link names the same file, so this copy is also onto itself and must not empty it.
  CopyFile(S("hard.dat"), S("save.dat"));
  EXPECT_EQ(readBytes("Save.dat"), "precious");

  writeBytes("target.dat", "unchanged");
  // Failed copies from a missing file or a directory leave the target unchanged, a directory is
  // never replaced, and a missing parent directory is not created.
  CopyFile(S("missing.dat"), S("target.dat"));
  CopyFile(S("dir"), S("target.dat"));  // a directory is no source
  EXPECT_EQ(readBytes("target.dat"), "unchanged");
  CopyFile(S("Save.dat"), S("dir"));  // nor a target
  EXPECT_TRUE(std::filesystem::is_directory("dir"));
  CopyFile(S("Save.dat"), S("nodir/x.dat"));
  EXPECT_FALSE(std::filesystem::exists("nodir"));

  // No temporary file is left behind.
  EXPECT_EQ(listing("."), (std::vector<std::string>{".", "..", "copy.dat", "dir", "hard.dat",
                                                    "other.dat", "Save.dat", "target.dat"}));
}

TEST_F(Files, CopiesKeepTheSourcePermissions) {
  writeBytes("tool.sh", "#!/bin/sh\n");
  ASSERT_EQ(chmod("tool.sh", 0751), 0);
  // The permission bits 0751 carry over to the copy.
  CopyFile(S("tool.sh"), S("copy.sh"));
  struct stat st;
  ASSERT_EQ(stat("copy.sh", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0751u);
}
