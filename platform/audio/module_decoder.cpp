// Tracker modules through libopenmpt, and the choice between them and MIDI.
#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/audio/decoder.h"

namespace {

// Larger files are no music module anyone plays; refusing them bounds memory.
constexpr long kMaxModuleBytes = 64L << 20;

// Reads the whole file into bytes. It returns false when the file cannot be opened, is empty, is
// larger than kMaxModuleBytes, or reads short.
bool readWholeFile(const std::string& path, std::vector<char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = size > 0 && size <= kMaxModuleBytes && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize(size_t(size));
    ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  }
  std::fclose(f);
  return ok;
}

class ModuleDecoder : public AudioDecoder {
 public:
  explicit ModuleDecoder(openmpt_module* module) : module_(module) {
    channels = 2;
    rate = 44100;
    // A repeat count of -1 repeats the song forever, so the music loops without the feeder
    // rewinding it.
    openmpt_module_set_repeat_count(module_, -1);
  }
  ~ModuleDecoder() override { openmpt_module_destroy(module_); }

  int read(int16_t* out, int max_frames) override {
    // Renders at the decoder's 44,100 Hz and returns the frames rendered.
    return int(openmpt_module_read_interleaved_stereo(module_, rate, size_t(max_frames), out));
  }
  bool rewind() override {
    openmpt_module_set_position_seconds(module_, 0.0);
    return true;
  }

 private:
  openmpt_module* module_;
};

// Checks for the standard MIDI header chunk; a file shorter than four bytes is not taken as MIDI.
bool startsAsMidi(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[4] = {};
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n == 4 && std::memcmp(head, "MThd", 4) == 0;
}

}  // namespace

std::unique_ptr<AudioDecoder> openModuleDecoder(const std::string& path) {
  std::vector<char> bytes;
  if (!readWholeFile(path, bytes)) return nullptr;
  int error = 0;
  // Logging and errors are silenced, and a file that does not parse as a module gives null.
  openmpt_module* module = openmpt_module_create_from_memory2(
      bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, &error, nullptr, nullptr);
  if (!module) return nullptr;
  return std::make_unique<ModuleDecoder>(module);
}

std::unique_ptr<AudioDecoder> openMusicDecoder(const std::string& path) {
  // Anything not starting with the MIDI header goes to libopenmpt.
  if (startsAsMidi(path)) return openMidiDecoder(path);
  return openModuleDecoder(path);
}
