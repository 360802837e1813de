/*
 * Ties each stream's handle to its lifetime and looks streams up by handle.
 */
#include "core/streams/qnstream.h"

qnStream::qnStream(HandleKind kind) : handleId(handleCreate(kind, this)) {}

qnStream::~qnStream() { handleRelease(handleId); }

qnStream* findStream(int32_t handle) {
  return static_cast<qnStream*>(handleLookup(handle, HM_STREAM));
}
