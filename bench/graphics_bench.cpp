// The 2D drawing commands on an 800 x 600 16-bit (5-6-5) back buffer, as a
// program calls them: DrawImage of a masked 32 x 32 and 256 x 256 image,
// Plot, Line, Rect and Oval; beside them SDL2 doing the same work on a
// surface of the same format (keyed blits, point and rectangle fills, its
// software renderer's lines, and the oval's spans filled as rectangles).
// Items are images or primitives drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "commands/graphics/draw_commands.h"
#include "commands/graphics/graphics_state.h"
#include "commands/graphics/image_commands.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"

namespace {

// SHAPE is the side of the square that Rect and Oval draw at AT, AT.
constexpr int SCREEN_W = 800, SCREEN_H = 600, AT = 100, SHAPE = 64;

// A full-screen 16-bit display without a window: the graphics commands draw
// on its back buffer.
struct Display {
  // Sets the global gx_graphics that the drawing commands use, so each Our benchmark keeps a
  // Display alive for its whole loop and gets fresh drawing state and colour 200, 120, 40.
  Display() {
    SurfaceDesc d;
    d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT | SD_BACKBUFFERCOUNT;
    d.width = SCREEN_W;
    d.height = SCREEN_H;
    d.backBufferCount = 1;
    d.format = FORMAT_R5G6B5;
    d.caps = CAPS_PRIMARYSURFACE | CAPS_FLIP | CAPS_COMPLEX;
    gxSurface* primary = gxSurface::create(d);
    // The back buffer comes from the primary surface's attachment; its extra reference is taken
    // before gxGraphics is given both surfaces.
    gxSurface* back = primary->attached(CAPS_BACKBUFFER);
    back->addRef();
    gx_graphics = new gxGraphics(nullptr, primary, back, false);
    resetDrawingState(gx_graphics->getBackCanvas());
    Color(200, 120, 40);
  }
  // Images are freed while the graphics object they were made from still exists, then the globals
  // are cleared so the next Display starts from none.
  ~Display() {
    freeAllImages();
    delete gx_graphics;
    gx_graphics = nullptr;
    curr_buffer = nullptr;
  }
};

// An image whose pixels alternate, in runs of 4, between the mask colour
// (black) and colours.
int32_t maskedImage(int side) {
  int32_t image = CreateImage(side, side, 1);
  // Pixels are set through the canvas of the image's buffer 0.
  gxCanvas* c = checkBuffer(ImageBuffer(image, 0));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if ((x / 4 + y / 4) & 1) c->setPixel(x, y, 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y));
  return image;
}

SDL_Surface* sdlSurface(int w, int h) {
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
}

SDL_Surface* sdlMaskedImage(int side) {
  SDL_Surface* s = sdlSurface(side, side);
  for (int y = 0; y < side; ++y) {
    // Rows are stepped by pitch in bytes, then read as 16-bit pixels.
    uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < side; ++x) row[x] = ((x / 4 + y / 4) & 1) ? uint16_t(0x1234 + x) : 0;
  }
  // Key 0 matches the pixels left at 0 above, standing in for the mask colour.
  SDL_SetColorKey(s, SDL_TRUE, 0);
  return s;
}

void OurDrawImage(benchmark::State& state) {
  Display display;
  int32_t image = maskedImage(int(state.range(0)));
  for (auto _ : state) DrawImage(image, AT, AT, 0);
  state.SetItemsProcessed(state.iterations());
}

void SdlDrawImage(benchmark::State& state) {
  SDL_Surface* screen = sdlSurface(SCREEN_W, SCREEN_H);
  SDL_Surface* image = sdlMaskedImage(int(state.range(0)));
  for (auto _ : state) {
    // Rebuilt each pass because SDL_BlitSurface writes the clipped destination back into its
    // rectangle.
    SDL_Rect r{AT, AT, image->w, image->h};
    SDL_BlitSurface(image, nullptr, screen, &r);
  }
  state.SetItemsProcessed(state.iterations());
  SDL_FreeSurface(image);
  SDL_FreeSurface(screen);
}

void OurPlot(benchmark::State& state) {
  Display display;
  int32_t i = 0;
  for (auto _ : state) {
    // i walks the screen row by row: i = 805 plots (5, 1), and after 480,000 points it wraps back
    // to (0, 0).
    Plot(i % SCREEN_W, (i / SCREEN_W) % SCREEN_H);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void SdlPlot(benchmark::State& state) {
  SDL_Surface* screen = sdlSurface(SCREEN_W, SCREEN_H);
  int32_t i = 0;
  for (auto _ : state) {
    SDL_Rect r{i % SCREEN_W, (i / SCREEN_W) % SCREEN_H, 1, 1};
    // A 1 x 1 fill stands in for a point.
    SDL_FillRect(screen, &r, 0xC8A5);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  SDL_FreeSurface(screen);
}

// Lines of 100 pixels in four directions.
const int lines[4][4] = {{AT, AT, AT + 99, AT + 40},
                         {AT + 99, AT + 40, AT, AT + 80},
                         {AT, AT, AT + 40, AT + 99},
                         {AT + 40, AT + 99, AT + 80, AT}};

void OurLine(benchmark::State& state) {
  Display display;
  int32_t i = 0;
  for (auto _ : state) {
    // i++ & 3 cycles through the four lines in turn.
    const int* l = lines[i++ & 3];
    Line(l[0], l[1], l[2], l[3]);
  }
  state.SetItemsProcessed(state.iterations());
}

void SdlLine(benchmark::State& state) {
  SDL_Surface* screen = sdlSurface(SCREEN_W, SCREEN_H);
  // The software renderer draws straight into screen, in the same colour the Display sets.
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  SDL_SetRenderDrawColor(renderer, 200, 120, 40, 255);
  int32_t i = 0;
  for (auto _ : state) {
    const int* l = lines[i++ & 3];
    SDL_RenderDrawLine(renderer, l[0], l[1], l[2], l[3]);
  }
  state.SetItemsProcessed(state.iterations());
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(screen);
}

void OurRect(benchmark::State& state) {
  Display display;
  // Argument 1 draws a filled rectangle, 0 an outline.
  const bool solid = state.range(0);
  for (auto _ : state) Rect(AT, AT, SHAPE, SHAPE, solid);
  state.SetItemsProcessed(state.iterations());
}

void SdlRect(benchmark::State& state) {
  SDL_Surface* screen = sdlSurface(SCREEN_W, SCREEN_H);
  const bool solid = state.range(0);
  const SDL_Rect filled{AT, AT, SHAPE, SHAPE};
  // Four 1-pixel strips: top, left, right at x = AT + 63 and bottom at y = AT + 63; they overlap
  // at the corners.
  const SDL_Rect outline[4] = {{AT, AT, SHAPE, 1},
                               {AT, AT, 1, SHAPE},
                               {AT + SHAPE - 1, AT, 1, SHAPE},
                               {AT, AT + SHAPE - 1, SHAPE, 1}};
  for (auto _ : state) {
    if (solid) {
      SDL_FillRect(screen, &filled, 0xC8A5);
    } else {
      SDL_FillRects(screen, outline, 4, 0xC8A5);
    }
  }
  state.SetItemsProcessed(state.iterations());
  SDL_FreeSurface(screen);
}

void OurOval(benchmark::State& state) {
  Display display;
  for (auto _ : state) Oval(AT, AT, SHAPE, SHAPE, 1);
  state.SetItemsProcessed(state.iterations());
}

// SDL has no ovals: the same row spans, worked out once, filled each time.
void SdlOval(benchmark::State& state) {
  SDL_Surface* screen = sdlSurface(SCREEN_W, SCREEN_H);
  std::vector<SDL_Rect> spans;
  // The centre is (132.5, 131.5) with radius h2 = 32; for row 100, dy = -31.5 and half = sqrt(1024
  // - 992.25) = 5.63, so l = floor(126.87) = 126, r = floor(138.13) = 138, a span 12 wide.
  const float h2 = SHAPE * 0.5f, cx = AT + h2 + 0.5f, cy = AT + h2 - 0.5f;
  for (int row = AT; row < AT + SHAPE; ++row) {
    float dy = float(row) - cy, half = std::sqrt(h2 * h2 - dy * dy);
    int l = int(std::floor(cx - half)), r = int(std::floor(cx + half));
    // Rows whose span rounds to zero width are left out.
    if (l < r) spans.push_back(SDL_Rect{l, row, r - l, 1});
  }
  // The spans are worked out once before the loop, so only the filling is timed.
  for (auto _ : state) SDL_FillRects(screen, spans.data(), int(spans.size()), 0xC8A5);
  state.SetItemsProcessed(state.iterations());
  SDL_FreeSurface(screen);
}

BENCHMARK(OurDrawImage)->Arg(32)->Arg(256)->ArgName("side");
BENCHMARK(SdlDrawImage)->Arg(32)->Arg(256)->ArgName("side");
BENCHMARK(OurPlot);
BENCHMARK(SdlPlot);
BENCHMARK(OurLine);
BENCHMARK(SdlLine);
BENCHMARK(OurRect)->Arg(1)->Arg(0)->ArgName("solid");
BENCHMARK(SdlRect)->Arg(1)->Arg(0)->ArgName("solid");
BENCHMARK(OurOval);
BENCHMARK(SdlOval);

}  // namespace

BENCHMARK_MAIN();
