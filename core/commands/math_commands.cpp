#include "core/commands/math_commands.h"

#include <cmath>

#include "core/runtime/thunk.h"
#include "core/util/float_int.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;  // 0x3C8EFA35
constexpr float RADIANS_TO_DEGREES = 57.29578f;     // 0x42652EE1

int32_t rnd_state = 4660;

// Park and Miller's minimal standard generator with multiplier 48271, in
// Schrage's form so that nothing leaves 32 bits (44488 * 48271 + 3399 is
// 2^31 - 1). Answers the low 16 bits of the new state scaled into the open
// interval (2^-17, 1 - 2^-17).
float step() {
  int32_t q = rnd_state / 44488;
  int32_t r = rnd_state % 44488;
  rnd_state = r * 48271 - q * 3399;
  if (rnd_state < 0) rnd_state += 0x7FFFFFFF;
  return float(rnd_state & 0xFFFF) * (1.0f / 65536.0f) + (1.0f / 131072.0f);
}

}  // namespace

float Sin(float degrees) { return std::sin(degrees * DEGREES_TO_RADIANS); }
float Cos(float degrees) { return std::cos(degrees * DEGREES_TO_RADIANS); }
float Tan(float degrees) { return std::tan(degrees * DEGREES_TO_RADIANS); }
float ASin(float value) { return std::asin(value) * RADIANS_TO_DEGREES; }
float ACos(float value) { return std::acos(value) * RADIANS_TO_DEGREES; }
float ATan(float value) { return std::atan(value) * RADIANS_TO_DEGREES; }
// The angle of the point (x = floatb, y = floata).
float ATan2(float floata, float floatb) { return std::atan2(floata, floatb) * RADIANS_TO_DEGREES; }
float Sqr(float value) { return std::sqrt(value); }
float Floor(float value) { return std::floor(value); }
float Ceil(float value) { return std::ceil(value); }
float Exp(float value) { return std::exp(value); }
float Log(float value) { return std::log(value); }
float Log10(float value) { return std::log10(value); }

float Rnd(float from, float to) {
  float f = step();
  float span = to - from;
  float scaled = f * span;
  return scaled + from;
}

int32_t Rand(int32_t from, int32_t to) {
  int32_t lo = from < to ? from : to;
  int32_t hi = from < to ? to : from;
  float f = step();
  // The count of values in 64 bits: Rand(-2147483648, 2147483647) has 2^32.
  int64_t count = int64_t(hi) - lo + 1;
  // The integer count enters the product exactly and the product is rounded
  // once to single precision (f has 17 significant bits, the count at most
  // 33, so the double product is exact). The result stays below count.
  float scaled = float(double(f) * double(count));
  return int32_t(lo + truncToInt64(scaled));
}

void SeedRnd(int32_t seed) {
  rnd_state = seed & 0x7FFFFFFF;
  if (rnd_state == 0) rnd_state = 1;
}

int32_t RndSeed() { return rnd_state; }

bool math_create() {
  rnd_state = 4660;
  return true;
}

void math_link(LinkCallback link) {
  link("#Sin#degrees", handler<Sin>());
  link("#Cos#degrees", handler<Cos>());
  link("#Tan#degrees", handler<Tan>());
  link("#ASin#float", handler<ASin>());
  link("#ACos#float", handler<ACos>());
  link("#ATan#float", handler<ATan>());
  link("#ATan2#floata#floatb", handler<ATan2>());
  link("#Sqr#float", handler<Sqr>());
  link("#Floor#float", handler<Floor>());
  link("#Ceil#float", handler<Ceil>());
  link("#Exp#float", handler<Exp>());
  link("#Log#float", handler<Log>());
  link("#Log10#float", handler<Log10>());
  link("#Rnd#from#to=0", handler<Rnd>());
  link("%Rand%from%to=1", handler<Rand>());
  link("SeedRnd%seed", handler<SeedRnd>());
  link("%RndSeed", handler<RndSeed>());
}
