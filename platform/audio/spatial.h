// The 3D sound model: how far a source is, where it lies and how fast it
// moves, relative to the listener, become a gain, a pan and a pitch factor.
// The frame is the engine's: x right, y up, z forward (left-handed).
#pragma once

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Listener3d {
  Vec3 position;
  Vec3 velocity;                  // units per second
  Vec3 forward{0.0f, 0.0f, 1.0f};
  Vec3 up{0.0f, 1.0f, 0.0f};
};

struct Factors3d {
  float rolloff = 1.0f;   // 0 keeps every distance at full volume
  float doppler = 1.0f;   // scales the Doppler shift
  float distance = 1.0f;  // world units per metre; only the Doppler shift uses it
};

// Within this distance a source plays at full volume.
constexpr float kMinDistance3d = 1.0f;
// Metres per second.
constexpr float kSpeedOfSound = 340.0f;

struct Spatial {
  float gain = 1.0f;   // 0 to 1
  float pan = 0.0f;    // -1 left to +1 right
  float pitch = 1.0f;  // frequency factor
};

// Inverse-distance rolloff beyond the minimum distance:
// gain = min / (min + rolloff * (distance - min)); pan from the direction
// projected on the listener's right; Doppler from both velocities along
// the line between them.
Spatial spatialize(const Listener3d& listener, const Factors3d& factors, Vec3 position,
                   Vec3 velocity);
