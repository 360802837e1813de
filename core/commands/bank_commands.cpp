/*
 * Bank commands. Every bank from CreateBank is recorded in bank_set, so bank_destroy can free
 * whatever the program left behind. Each command that touches bytes goes through bankBytes, which
 * checks the handle and the whole byte range before any pointer is formed. Multi-byte values are
 * read and written little-endian byte by byte, whatever the host's byte order. Floats travel as
 * their 32-bit patterns.
 */
#include "core/commands/bank_commands.h"

#include <cstring>
#include <set>

#include "core/commands/qnbank.h"
#include "core/runtime/handle_check.h"
#include "core/runtime/thunk.h"
#include "core/streams/stream_commands.h"
#include "platform/runtime/gxruntime.h"

namespace {

// Every bank made by CreateBank and not yet freed.
std::set<qnBank*> bank_set;

// The bytes of count bytes from offset; "Offset out of range" unless they lie
// wholly inside the bank.
uint8_t* bankBytes(int32_t bank, int32_t offset, int32_t count) {
  qnBank* b = checkBank(bank);
  // The range is checked in full, so the caller can use all count bytes from the returned pointer.
  if (!b->holds(offset, count)) raiseRuntimeError("Offset out of range");
  return b->data + offset;
}

uint32_t peekLittleEndian(int32_t bank, int32_t offset, int32_t count) {
  const uint8_t* p = bankBytes(bank, offset, count);
  uint32_t value = 0;
  // Bytes are read from the highest offset down. For example, bytes 34 12 (hex) give 0x1234.
  for (int32_t i = count - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

void pokeLittleEndian(int32_t bank, int32_t offset, uint32_t value, int32_t count) {
  uint8_t* p = bankBytes(bank, offset, count);
  // The low byte goes first, and bits beyond count bytes are dropped. For example, PokeByte with
  // 300 stores 44.
  for (int32_t i = 0; i < count; ++i) p[i] = uint8_t(value >> (8 * i));
}

}  // namespace

qnBank* checkBank(int32_t handle) {
  return checkedHandle<qnBank>(handle, handleMask(HK_BANK), "qnBank does not exist");
}

// The bank joins bank_set before its handle is handed out. A negative size makes an empty bank.
int32_t CreateBank(int32_t size) {
  qnBank* b = new qnBank(size);
  bank_set.insert(b);
  return handOut(b->handleId, HK_BANK, b);
}

void FreeBank(int32_t bank) {
  // Unlike the other commands, an unknown handle is ignored here instead of raising an error. The
  // qnBank destructor releases the handle.
  qnBank* b = static_cast<qnBank*>(handleLookup(bank, handleMask(HK_BANK)));
  if (!b) return;
  bank_set.erase(b);
  delete b;
}

int32_t BankSize(int32_t bank) { return checkBank(bank)->size; }

void ResizeBank(int32_t bank, int32_t size) { checkBank(bank)->resize(size); }

void CopyBank(int32_t src_bank, int32_t src_offset, int32_t dest_bank, int32_t dest_offset,
              int32_t count) {
  // Both ranges are checked before anything is copied. memmove is used because source and
  // destination may overlap within one bank.
  const uint8_t* from = bankBytes(src_bank, src_offset, count);
  uint8_t* to = bankBytes(dest_bank, dest_offset, count);
  // A zero count is skipped, since an empty bank's data may be null.
  if (count) std::memmove(to, from, size_t(count));
}

int32_t PeekByte(int32_t bank, int32_t offset) { return int32_t(peekLittleEndian(bank, offset, 1)); }

// No sign extension: bytes FF FF give 65535.
int32_t PeekShort(int32_t bank, int32_t offset) { return int32_t(peekLittleEndian(bank, offset, 2)); }

int32_t PeekInt(int32_t bank, int32_t offset) { return int32_t(peekLittleEndian(bank, offset, 4)); }

float PeekFloat(int32_t bank, int32_t offset) {
  uint32_t bits = peekLittleEndian(bank, offset, 4);
  float value;
  // The four bytes are reinterpreted as a float's bit pattern, not converted as a number.
  std::memcpy(&value, &bits, 4);
  return value;
}

void PokeByte(int32_t bank, int32_t offset, int32_t value) {
  pokeLittleEndian(bank, offset, uint32_t(value), 1);
}

void PokeShort(int32_t bank, int32_t offset, int32_t value) {
  pokeLittleEndian(bank, offset, uint32_t(value), 2);
}

void PokeInt(int32_t bank, int32_t offset, int32_t value) {
  pokeLittleEndian(bank, offset, uint32_t(value), 4);
}

void PokeFloat(int32_t bank, int32_t offset, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  pokeLittleEndian(bank, offset, bits, 4);
}

int32_t ReadBytes(int32_t bank, int32_t file, int32_t offset, int32_t count) {
  // The full count must fit in the bank. The answer is whatever the stream's read reports.
  uint8_t* p = bankBytes(bank, offset, count);
  return checkStream(file)->read(p, count);
}

int32_t WriteBytes(int32_t bank, int32_t file, int32_t offset, int32_t count) {
  const uint8_t* p = bankBytes(bank, offset, count);
  return checkStream(file)->write(p, count);
}

int32_t CallDLL(qnStr* dll_name, qnStr* func_name, int32_t in_bank, int32_t out_bank) {
  std::string library = takeText(dll_name);
  std::string procedure = takeText(func_name);
  // Handle 0 means no buffer: the runtime gets null and size 0 for it.
  qnBank* in = in_bank ? checkBank(in_bank) : nullptr;
  qnBank* out = out_bank ? checkBank(out_bank) : nullptr;
  return gx_runtime->callDll(library, procedure, in ? in->data : nullptr, in ? in->size : 0,
                             out ? out->data : nullptr, out ? out->size : 0);
}

bool bank_destroy() {
  // Each bank is taken out of the set before it is deleted, so the set never holds a freed
  // pointer.
  while (!bank_set.empty()) {
    qnBank* b = *bank_set.begin();
    bank_set.erase(bank_set.begin());
    delete b;
  }
  return true;
}

// Defaults: size 0 for CreateBank, and banks 0 (none) for CallDLL.
void bank_link(LinkCallback link) {
  link("%CreateBank%size=0", handler<CreateBank>());
  link("FreeBank%bank", handler<FreeBank>());
  link("%BankSize%bank", handler<BankSize>());
  link("ResizeBank%bank%size", handler<ResizeBank>());
  link("CopyBank%src_bank%src_offset%dest_bank%dest_offset%count", handler<CopyBank>());
  link("%PeekByte%bank%offset", handler<PeekByte>());
  link("%PeekShort%bank%offset", handler<PeekShort>());
  link("%PeekInt%bank%offset", handler<PeekInt>());
  link("#PeekFloat%bank%offset", handler<PeekFloat>());
  link("PokeByte%bank%offset%value", handler<PokeByte>());
  link("PokeShort%bank%offset%value", handler<PokeShort>());
  link("PokeInt%bank%offset%value", handler<PokeInt>());
  link("PokeFloat%bank%offset#value", handler<PokeFloat>());
  link("%ReadBytes%bank%file%offset%count", handler<ReadBytes>());
  link("%WriteBytes%bank%file%offset%count", handler<WriteBytes>());
  link("%CallDLL$dll_name$func_name%in_bank=0%out_bank=0", handler<CallDLL>());
}
