// Text: an 80-character line in the default font drawn onto an 800 x 600
// back buffer at 16 and 32 bits, lines per second; and rasterising the
// default font, as every opening of graphics does. Argument: depth.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
