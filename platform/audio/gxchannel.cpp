/*
 * Converts channel settings into mixer values (volume and pan as bytes, arrays as Vec3, CD mode
 * numbers) and holds the CD channel, which never plays.
 */
#include "platform/audio/gxchannel.h"

#include <algorithm>

#include "core/util/float_int.h"
#include "core/util/handles.h"

gxChannel::~gxChannel() { handleRelease(handleId); }

int32_t volumeByte(float volume) { return std::clamp(truncToInt(volume * 255.0f), 0, 255); }

// Example: -1 gives 0, 0 gives 127 (127.5 truncated) and +1 gives 255.
int32_t panByte(float pan) { return std::clamp(truncToInt((pan + 1.0f) * 127.5f), 0, 255); }

Vec3 toVec3(const float v[3]) { return Vec3{v[0], v[1], v[2]}; }

bool gxCDChannel::play(int32_t, int32_t) {
  playing_ = false;
  return false;
}

CdPlayMode cdPlayMode(int32_t mode) {
  if (mode == 2) return CD_LOOPED;
  if (mode == 3) return CD_CONTINUOUS;
  return CD_ONCE;
}
