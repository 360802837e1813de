/*
 * Computes the gain, pan and pitch of a source against the listener. Distance sets the rolloff
 * gain, the unit direction projected on the listener's right sets the pan, and both velocities
 * along that direction set the Doppler ratio. Non-finite results give silence at unit pitch.
 */
#include "platform/audio/spatial.h"

#include <cmath>

namespace {
Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
}  // namespace

Spatial spatialize(const Listener3d& listener, const Factors3d& factors, Vec3 position,
                   Vec3 velocity) {
  Spatial s;
  Vec3 d = sub(position, listener.position);
  float distance = std::sqrt(dot(d, d));
  if (!std::isfinite(distance)) return Spatial{0.0f, 0.0f, 1.0f};
  // A source on the listener keeps the defaults: full gain, centre and unit pitch.
  if (distance <= 1e-6f) return s;

  float rolloff = factors.rolloff > 0.0f ? factors.rolloff : 0.0f;
  if (distance > kMinDistance3d)
    s.gain = kMinDistance3d / (kMinDistance3d + rolloff * (distance - kMinDistance3d));

  Vec3 toward{d.x / distance, d.y / distance, d.z / distance};
  // In a left-handed frame up x forward points right.
  Vec3 right = cross(listener.up, listener.forward);
  float right_length = std::sqrt(dot(right, right));
  if (right_length > 1e-6f) {
    // Dividing by right's length keeps the pan within -1 to 1 even when forward and up are not
    // unit length.
    float p = dot(toward, right) / right_length;
    s.pan = p < -1.0f ? -1.0f : (p > 1.0f ? 1.0f : p);
  }

  float units_per_metre = factors.distance > 1e-6f ? factors.distance : 1e-6f;
  float c = kSpeedOfSound * units_per_metre;
  // Positive: the listener closes in; the source moves away.
  float listener_speed = factors.doppler * dot(listener.velocity, toward);
  float source_speed = factors.doppler * dot(velocity, toward);
  float heard = c + listener_speed, sent = c + source_speed;
  float floor = 0.1f * c;
  // Both speeds are floored at a tenth of c, so the ratio stays finite and positive. For example,
  // c 340 with the listener closing at 34 gives 374 / 340 = 1.1.
  s.pitch = (heard > floor ? heard : floor) / (sent > floor ? sent : floor);

  if (!std::isfinite(s.gain) || !std::isfinite(s.pan) || !std::isfinite(s.pitch))
    return Spatial{0.0f, 0.0f, 1.0f};
  return s;
}
