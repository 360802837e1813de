// Shared by the stream, file, bank and socket tests: a scratch directory that
// is the current directory for one test, an in-memory stream, and a way to
// catch the message of a runtime error.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/runtime/qnex.h"
#include "core/streams/qnstream.h"

// The message of the runtime error that `call` raises; "" when none.
inline std::string errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const qnEx& e) {
    return e.message ? e.message : "(quiet end)";
  }
  return "";
}

// A fresh directory, current for the life of the object.
struct ScratchDir {
  std::filesystem::path path, previous;
  ScratchDir() {
    previous = std::filesystem::current_path();
    std::string pattern = testing::TempDir() + "/qnstreamsXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path = std::filesystem::canonical(mkdtemp(name.data()));
    std::filesystem::current_path(path);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
};

inline void writeBytes(const std::string& name, const std::string& bytes) {
  std::filesystem::path p(name);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads deliver at most `chunk` bytes each and are recorded; the stream ends
// when its bytes are used up.
struct MemoryStream final : qnStream {
  std::string data;
  size_t pos = 0;
  int32_t chunk = 1 << 30;
  std::string written;
  std::vector<int32_t> readSizes;
  int32_t eofValue = -2;  // -2: 1 when no byte is left, else 0

  // Given the file-stream kind only so the stream commands take it; never
  // passed to the file commands.
  explicit MemoryStream(std::string bytes = "") : qnStream(HK_FILE_STREAM), data(std::move(bytes)) {}

  int32_t read(uint8_t* buffer, int32_t count) override {
    readSizes.push_back(count);
    size_t n = std::min({size_t(count), size_t(chunk), data.size() - pos});
    std::copy(data.begin() + pos, data.begin() + pos + n, buffer);
    pos += n;
    return int32_t(n);
  }
  int32_t write(const uint8_t* buffer, int32_t count) override {
    written.append(reinterpret_cast<const char*>(buffer), size_t(count));
    return count;
  }
  int32_t avail() override { return int32_t(data.size() - pos); }
  int32_t eof() override { return eofValue != -2 ? eofValue : pos >= data.size(); }
};

inline std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}
