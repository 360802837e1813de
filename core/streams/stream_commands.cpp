#include "core/streams/stream_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/runtime/handle_check.h"
#include "core/runtime/thunk.h"

namespace {

// Reads up to `count` bytes into a zeroed value, lowest byte first.
uint32_t readLittleEndian(int32_t handle, int32_t count) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  checkStream(handle)->read(bytes, count);
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
         uint32_t(bytes[3]) << 24;
}

void writeLittleEndian(int32_t handle, uint32_t value, int32_t count) {
  uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                      uint8_t(value >> 24)};
  checkStream(handle)->write(bytes, count);
}

}  // namespace

qnStream* checkStream(int32_t handle) {
  return checkedHandle<qnStream>(handle, HM_STREAM, "Stream does not exist");
}

int32_t Eof(int32_t stream) { return checkStream(stream)->eof(); }

int32_t ReadAvail(int32_t stream) { return checkStream(stream)->avail(); }

int32_t ReadByte(int32_t stream) { return int32_t(readLittleEndian(stream, 1)); }

int32_t ReadShort(int32_t stream) { return int32_t(readLittleEndian(stream, 2)); }

int32_t ReadInt(int32_t stream) { return int32_t(readLittleEndian(stream, 4)); }

float ReadFloat(int32_t stream) {
  uint32_t bits = readLittleEndian(stream, 4);
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

// The length comes from a file or a peer: it is not trusted. A negative one,
// or one above the limit, gives an empty string (only the length is read).
// Otherwise the bytes are read in blocks and the string grows only with what
// arrives, so a length larger than the stream holds costs no more memory
// than the stream delivers; the string is what arrived.
qnStr* ReadString(int32_t stream) {
  qnStream* s = checkStream(stream);
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (s->read(bytes, 4) == 0) return new qnStr();
  int32_t length = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                           uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
  if (length <= 0 || length > STREAM_STRING_LIMIT) return new qnStr();
  std::string text;
  constexpr int32_t BLOCK = 1 << 16;
  while (int32_t(text.size()) < length) {
    int32_t want = std::min<int32_t>(BLOCK, length - int32_t(text.size()));
    size_t at = text.size();
    text.resize(at + size_t(want));
    int32_t got = s->read(reinterpret_cast<uint8_t*>(&text[at]), want);
    text.resize(at + size_t(got > 0 ? got : 0));
    if (got <= 0) break;
  }
  return new qnStr(text);
}

qnStr* ReadLine(int32_t stream) {
  qnStream* s = checkStream(stream);
  std::string text;
  uint8_t c;
  while (int32_t(text.size()) < STREAM_STRING_LIMIT && s->read(&c, 1) == 1) {
    if (c == 10) break;
    if (c != 13) text += char(c);
  }
  return new qnStr(text);
}

void WriteByte(int32_t stream, int32_t byte) { writeLittleEndian(stream, uint32_t(byte), 1); }

void WriteShort(int32_t stream, int32_t value) { writeLittleEndian(stream, uint32_t(value), 2); }

void WriteInt(int32_t stream, int32_t value) { writeLittleEndian(stream, uint32_t(value), 4); }

void WriteFloat(int32_t stream, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  writeLittleEndian(stream, bits, 4);
}

void WriteString(int32_t stream, qnStr* string) {
  std::string text = takeText(string);
  qnStream* s = checkStream(stream);
  // One write, so that a TCP peer gets the length and the bytes together.
  uint32_t length = uint32_t(text.size());
  std::string block = {char(length), char(length >> 8), char(length >> 16), char(length >> 24)};
  block += text;
  s->write(reinterpret_cast<const uint8_t*>(block.data()), int32_t(block.size()));
}

void WriteLine(int32_t stream, qnStr* string) {
  std::string text = takeText(string);
  qnStream* s = checkStream(stream);
  text += "\r\n";
  s->write(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

void CopyStream(int32_t src_stream, int32_t dest_stream, int32_t buffer_size) {
  qnStream* src = checkStream(src_stream);
  qnStream* dest = checkStream(dest_stream);
  // Checked in every mode: a size below 1 would never end.
  if (buffer_size < 1 || buffer_size > 0x100000) raiseRuntimeError("Illegal buffer size");
  if (src->eof()) return;
  std::vector<uint8_t> buffer(static_cast<size_t>(buffer_size));
  for (;;) {
    if (dest->eof()) return;
    int32_t n = src->read(buffer.data(), buffer_size);
    dest->write(buffer.data(), n);
    if (n < buffer_size || src->eof()) return;
  }
}

void stream_link(LinkCallback link) {
  link("%Eof%stream", handler<Eof>());
  link("%ReadAvail%stream", handler<ReadAvail>());
  link("%ReadByte%stream", handler<ReadByte>());
  link("%ReadShort%stream", handler<ReadShort>());
  link("%ReadInt%stream", handler<ReadInt>());
  link("#ReadFloat%stream", handler<ReadFloat>());
  link("$ReadString%stream", handler<ReadString>());
  link("$ReadLine%stream", handler<ReadLine>());
  link("WriteByte%stream%byte", handler<WriteByte>());
  link("WriteShort%stream%short", handler<WriteShort>());
  link("WriteInt%stream%int", handler<WriteInt>());
  link("WriteFloat%stream#float", handler<WriteFloat>());
  link("WriteString%stream$string", handler<WriteString>());
  link("WriteLine%stream$string", handler<WriteLine>());
  link("CopyStream%src_stream%dest_stream%buffer_size=16384", handler<CopyStream>());
}
