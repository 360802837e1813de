// Colour fills, same-size copies and keyed copies of 32 x 32 and 256 x 256
// pictures onto an 800 x 600 surface at 16 and 32 bits: ours, SDL2's on
// surfaces of the same formats, and plain memset/memcpy of the same bytes as
// the ceiling. Arguments: depth, picture side.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/gfx/surface.h"

namespace {

// AT is both the x and y of every picture's top-left corner; with side 256 the picture ends at
// 356, inside both the 800 width and the 600 height.
constexpr int SCREEN_W = 800, SCREEN_H = 600, AT = 100;

// Depth 16 gives R5G6B5 and any other value X8R8G8B8, so callers pass only 16 or 32; the surface
// is offscreen in system memory.
gxSurface* ourSurface(int w, int h, int depth) {
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = w;
  d.height = h;
  d.format = depth == 16 ? FORMAT_R5G6B5 : FORMAT_X8R8G8B8;
  d.caps = CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY;
  return gxSurface::create(d);
}

// Same formats as ourSurface, so both sides move the same number of bytes per pixel.
SDL_Surface* sdlSurface(int w, int h, int depth) {
  return SDL_CreateRGBSurfaceWithFormat(
      0, w, h, depth, depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
}

// A picture whose pixels alternate, in runs of 4, between the key (0) and colours.
template <class Px>
void paintPicture(uint8_t* bits, int pitch, int side) {
  for (int y = 0; y < side; ++y) {
    Px* row = reinterpret_cast<Px*>(bits + size_t(y) * pitch);
    // At y = 0, x = 0..3 gives (0 + 0) & 1 = 0, the key, and x = 4..7 gives 1, colours
    // 0x1238..0x123B; the 4 x 4 checkerboard makes keyed copies skip half the pixels.
    for (int x = 0; x < side; ++x) row[x] = ((x / 4 + y / 4) & 1) ? Px(0x1234 + x) : Px(0);
  }
}

void setPicture(gxSurface* s, int depth) {
  uint8_t* bits;
  int32_t pitch;
  // Pixels are written only between lock and unlock; rows are stepped by the returned pitch, which
  // counts bytes and can exceed width times pixel size.
  s->lock(&bits, &pitch);
  if (depth == 16) {
    // The picture is square, so its width serves as the side.
    paintPicture<uint16_t>(bits, pitch, s->width());
  } else {
    paintPicture<uint32_t>(bits, pitch, s->width());
  }
  s->unlock();
}

// The SDL surface is written straight through pixels and pitch.
void setPicture(SDL_Surface* s, int depth) {
  if (depth == 16) {
    paintPicture<uint16_t>(static_cast<uint8_t*>(s->pixels), s->pitch, s->w);
  } else {
    paintPicture<uint32_t>(static_cast<uint8_t*>(s->pixels), s->pitch, s->w);
  }
}

void setPixels(benchmark::State& state, int side) {
  // Items are pixels covered: with side 256 each iteration adds 65,536.
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

void OurFill(benchmark::State& state) {
  int depth = int(state.range(0)), side = int(state.range(1));
  gxSurface* screen = ourSurface(SCREEN_W, SCREEN_H, depth);
  // gxRect is built from two corners (AT + side), while SDL_Rect below is built from width and
  // height; both cover the same side x side square.
  gxRect r{AT, AT, AT + side, AT + side};
  for (auto _ : state) screen->fill(&r, 0x1234);
  setPixels(state, side);
  screen->release();
}

void OurBlit(benchmark::State& state, bool keyed) {
  int depth = int(state.range(0)), side = int(state.range(1));
  gxSurface* screen = ourSurface(SCREEN_W, SCREEN_H, depth);
  gxSurface* picture = ourSurface(side, side, depth);
  setPicture(picture, depth);
  gxRect r{AT, AT, AT + side, AT + side};
  // Plain and keyed copies share this loop; only the flag passed to blt differs.
  for (auto _ : state) screen->blt(&r, picture, nullptr, keyed, 0);
  setPixels(state, side);
  picture->release();
  screen->release();
}
void OurCopy(benchmark::State& state) { OurBlit(state, false); }
void OurKeyedCopy(benchmark::State& state) { OurBlit(state, true); }

void SdlFill(benchmark::State& state) {
  int depth = int(state.range(0)), side = int(state.range(1));
  SDL_Surface* screen = sdlSurface(SCREEN_W, SCREEN_H, depth);
  SDL_Rect r{AT, AT, side, side};
  for (auto _ : state) SDL_FillRect(screen, &r, 0x1234);
  setPixels(state, side);
  SDL_FreeSurface(screen);
}

void SdlBlit(benchmark::State& state, bool keyed) {
  int depth = int(state.range(0)), side = int(state.range(1));
  SDL_Surface* screen = sdlSurface(SCREEN_W, SCREEN_H, depth);
  SDL_Surface* picture = sdlSurface(side, side, depth);
  setPicture(picture, depth);
  // Key 0 matches the pixels paintPicture leaves as key.
  if (keyed) SDL_SetColorKey(picture, SDL_TRUE, 0);
  for (auto _ : state) {
    // Rebuilt each pass because SDL_BlitSurface writes the clipped destination back into its
    // rectangle.
    SDL_Rect r{AT, AT, side, side};
    SDL_BlitSurface(picture, nullptr, screen, &r);
  }
  setPixels(state, side);
  SDL_FreeSurface(picture);
  SDL_FreeSurface(screen);
}
void SdlCopy(benchmark::State& state) { SdlBlit(state, false); }
void SdlKeyedCopy(benchmark::State& state) { SdlBlit(state, true); }

// The ceiling: the same rows set or copied with nothing else to do.
void Memset(benchmark::State& state) {
  // Bytes per pixel from depth: 16 gives 2, 32 gives 4.
  int bytes = int(state.range(0)) / 8, side = int(state.range(1));
  std::vector<uint8_t> screen(size_t(SCREEN_W) * SCREEN_H * bytes);
  for (auto _ : state) {
    // Row y starts at byte ((AT + y) * 800 + AT) * bytes; at depth 16 and y = 0 that is (100 * 800
    // + 100) * 2 = 160,200.
    for (int y = 0; y < side; ++y)
      std::memset(&screen[(size_t(AT + y) * SCREEN_W + AT) * bytes], 0x12, size_t(side) * bytes);
    // Keeps the compiler from dropping stores that are never read.
    benchmark::ClobberMemory();
  }
  setPixels(state, side);
}

void Memcpy(benchmark::State& state) {
  int bytes = int(state.range(0)) / 8, side = int(state.range(1));
  std::vector<uint8_t> screen(size_t(SCREEN_W) * SCREEN_H * bytes);
  // The picture's rows are packed, so row y starts at y * side * bytes.
  std::vector<uint8_t> picture(size_t(side) * side * bytes, 0x34);
  for (auto _ : state) {
    for (int y = 0; y < side; ++y)
      std::memcpy(&screen[(size_t(AT + y) * SCREEN_W + AT) * bytes],
                  &picture[size_t(y) * side * bytes], size_t(side) * bytes);
    benchmark::ClobberMemory();
  }
  setPixels(state, side);
}

// Four cases per benchmark: depths 16 and 32, each with sides 32 and 256.
void cases(benchmark::internal::Benchmark* b) {
  for (int depth : {16, 32})
    for (int side : {32, 256}) b->Args({depth, side});
  b->ArgNames({"depth", "side"});
}

BENCHMARK(OurFill)->Apply(cases);
BENCHMARK(SdlFill)->Apply(cases);
BENCHMARK(Memset)->Apply(cases);
BENCHMARK(OurCopy)->Apply(cases);
BENCHMARK(SdlCopy)->Apply(cases);
BENCHMARK(Memcpy)->Apply(cases);
BENCHMARK(OurKeyedCopy)->Apply(cases);
BENCHMARK(SdlKeyedCopy)->Apply(cases);

}  // namespace

BENCHMARK_MAIN();
