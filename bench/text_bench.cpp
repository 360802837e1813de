// Text: an 80-character line in the default font drawn onto an 800 x 600
// back buffer at 16 and 32 bits, lines per second, by the font layer and
// through the Text command as a program calls it (its string made and
// released each time); and rasterising the default font, as every opening
// of graphics does. Argument: depth.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "commands/graphics/graphics_state.h"
#include "commands/graphics/text_commands.h"
#include "core/lang/qnstr.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxfont.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/surface.h"

namespace {

std::unique_ptr<gxGraphics> graphicsOf(int depth) {
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = 800;
  d.height = 600;
  d.format = depth == 16 ? FORMAT_R5G6B5 : FORMAT_X8R8G8B8;
  d.caps = CAPS_OFFSCREENPLAIN;
  gxSurface* s = gxSurface::create(d);
  s->addRef();
  return std::make_unique<gxGraphics>(nullptr, s, s, false);
}

constexpr char kLine80[] =
    "The quick brown fox jumps over the lazy dog, then sleeps: 0123456789 (80 chars).";
static_assert(sizeof(kLine80) == 81, "eighty characters");
const std::string kLine = kLine80;

void BM_TextLine(benchmark::State& state) {
  auto g = graphicsOf(int(state.range(0)));
  gxCanvas* back = g->getBackCanvas();
  back->setColor(0xFFE080);
  int32_t y = 0;
  for (auto _ : state) {
    back->text(0, y, kLine);
    y = (y + 12) % 588;
  }
  benchmark::DoNotOptimize(back->getPixel(0, 0));
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("lines");
}
BENCHMARK(BM_TextLine)->Arg(16)->Arg(32);

void BM_TextCommand(benchmark::State& state) {
  auto g = graphicsOf(int(state.range(0)));
  gx_graphics = g.get();
  curr_color = 0xFFE080;
  curr_font = g->getDefaultFont();
  makeCurrentBuffer(g->getBackCanvas());
  int32_t y = 0;
  for (auto _ : state) {
    Text(0, y, new qnStr(kLine), 0, 0);
    y = (y + 12) % 588;
  }
  benchmark::DoNotOptimize(curr_buffer->getPixel(0, 0));
  curr_buffer = nullptr;
  curr_font = nullptr;
  gx_graphics = nullptr;
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("lines");
}
BENCHMARK(BM_TextCommand)->Arg(16)->Arg(32);

void BM_LoadDefaultFont(benchmark::State& state) {
  auto g = graphicsOf(int(state.range(0)));
  for (auto _ : state) {
    gxFont* f = g->loadFont("courier", 12, 0);
    benchmark::DoNotOptimize(f);
    g->freeFont(f);
  }
}
BENCHMARK(BM_LoadDefaultFont)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
