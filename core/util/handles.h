// The handle table: every runtime object handed to a program is named by a
// 32-bit id, never by its address. An id is positive and never 0; its high bits
// carry a generation, so an id kept after its object died never names a newer
// object in the same slot. Used from the program's thread only.
#pragma once
#include <cstdint>

enum HandleKind : uint32_t {
  HK_NONE = 0,
  HK_TIMER,
  HK_FILE_STREAM,
  HK_TCP_STREAM,
  HK_UDP_STREAM,
  HK_TCP_SERVER,
  HK_BANK,
  HK_DIR,
  HK_BUFFER,
  HK_IMAGE,
  HK_FONT,
  HK_MOVIE,
  HK_SOUND,
  HK_CHANNEL,
  HK_TEXTURE,
  HK_BRUSH,
  HK_ENTITY,
  HK_SURFACE,
  HK_ANIMATION,
  HK_PLAYER,
  HK_KIND_COUNT
};
static_assert(HK_KIND_COUNT <= 32, "kinds are tested as bits of a mask");

constexpr uint32_t handleMask(HandleKind kind) { return 1u << kind; }
// Any stream the stream commands accept.
constexpr uint32_t HM_STREAM =
    handleMask(HK_FILE_STREAM) | handleMask(HK_TCP_STREAM) | handleMask(HK_UDP_STREAM);

// Makes a new id for the object. Throws std::bad_alloc when the table is full.
int32_t handleCreate(HandleKind kind, void* object);
// Revokes an id; 0 and ids that name nothing are ignored.
void handleRelease(int32_t id);
// The object an id names when its kind is in the mask, else null.
void* handleLookup(int32_t id, uint32_t kindMask);
// The kind of a live id, or HK_NONE.
HandleKind handleKind(int32_t id);
// Number of live ids (for tests and statistics).
int handleCount();

// Gives an object its id on first hand-out; the object keeps it in `slot`
// and releases it in its destructor.
inline int32_t handOut(int32_t& slot, HandleKind kind, void* object) {
  if (!slot) slot = handleCreate(kind, object);
  return slot;
}
