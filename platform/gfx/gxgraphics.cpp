/*
 * Owns one display's front and back canvases, plus sets of the canvases, fonts and movies made for
 * it. The verify calls check a pointer against a set, and the free calls erase before deleting, so
 * unknown pointers are ignored. Freeing a font moves the canvases drawing with it to the default
 * font. The gamma ramp holds 16-bit red, green and blue tables; setGamma edits it and updateGamma
 * sends it to the front surface in flip-chain modes.
 */
#include "platform/gfx/gxgraphics.h"

#include <limits>

#include "core/util/float_int.h"
#include "platform/audio/movie_sound_out.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxfont.h"
#include "platform/gfx/gxmovie.h"
#include "platform/gfx/surface_utils.h"
#include "platform/gfx/vblank.h"
#include "platform/runtime/gxruntime.h"

gxGraphics::gxGraphics(gxRuntime* rt, gxSurface* front, gxSurface* back, bool) : runtime(rt) {
  frontCanvas = new gxCanvas(this, front, 0);
  backCanvas = new gxCanvas(this, back, 0);
  frontCanvas->cls();
  backCanvas->cls();
  displayFormat = front->format();
  chooseFormats(deviceTextureFormats());
  setDefaultFont(loadFont("courier", 12, 0));
  // Movies play their sound on the runtime's audio, when it is open.
  if (runtime) movieSound = [rt = runtime] { return openMovieSound(rt->audio); };

  // Only a flip chain (full screen) has a gamma control; the ramp starts as
  // what the display shows: identity.
  if (front != back) gammaControl = front;
  for (int i = 0; i < 256; ++i) {
    // Entry i holds i * 257, spreading 0..255 over 0..65535 (255 * 257 = 65535), which is the
    // identity ramp.
    gammaRamp[i] = gammaRamp[256 + i] = gammaRamp[512 + i] = uint16_t(i * 257);
  }
}

// Movies close first because each frees its own canvas, and fonts go before canvases because each
// frees its sheet and scratch; each loop re-reads begin() since the free call erases that element.
gxGraphics::~gxGraphics() {
  while (!movieSet.empty()) closeMovie(*movieSet.begin());
  while (!fontSet.empty()) freeFont(*fontSet.begin());
  while (!canvasSet.empty()) freeCanvas(*canvasSet.begin());
  delete backCanvas;
  delete frontCanvas;
}

int32_t gxGraphics::getWidth() const { return frontCanvas->getWidth(); }
int32_t gxGraphics::getHeight() const { return frontCanvas->getHeight(); }

void gxGraphics::vwait() { waitForVerticalBlank(); }

void gxGraphics::flip(bool vwait) {
  if (runtime) runtime->flip(vwait);
}

int32_t gxGraphics::getScanLine() const {
  int32_t line;
  return currentScanLine(getHeight(), &line) ? line : 0;
}

int32_t gxGraphics::getTotalVidmem() const {
  // Video memory counts are clamped to the int32 range, so 8 GiB reports 2147483647.
  return int32_t(std::min<uint64_t>(videoMemoryTotal(), std::numeric_limits<int32_t>::max()));
}

int32_t gxGraphics::getAvailVidmem() const {
  return int32_t(std::min<uint64_t>(videoMemoryFree(), std::numeric_limits<int32_t>::max()));
}

void gxGraphics::copy(gxCanvas* dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                      gxCanvas* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  copySurface(dest->getSurface(), dx, dy, dw, dh, source->getSurface(), sx, sy, sw, sh);
  // The right and bottom edges are summed in 64 bits and clamped, so dx + dw past INT32_MAX cannot
  // overflow the damaged rectangle.
  int64_t x1 = int64_t(dx) + dw, y1 = int64_t(dy) + dh;
  dest->damage(gxRect{dx, dy, int32_t(std::min<int64_t>(x1, INT32_MAX)),
                      int32_t(std::min<int64_t>(y1, INT32_MAX))});
}

void gxGraphics::setGamma(int32_t r, int32_t g, int32_t b, float dr, float dg, float db) {
  // Indices are masked to 0..255, and the 0..255 levels are scaled by 257 to 16 bits; dr = 128
  // stores 32896.
  gammaRamp[r & 255] = uint16_t(truncToInt(dr * 257.0f));
  gammaRamp[256 + (g & 255)] = uint16_t(truncToInt(dg * 257.0f));
  gammaRamp[512 + (b & 255)] = uint16_t(truncToInt(db * 257.0f));
}

void gxGraphics::updateGamma(bool) {
  // Without a gamma control the ramp still records values and getGamma still answers, but nothing
  // reaches the display.
  if (!gammaControl) return;
  gammaControl->setGammaRamp(gammaRamp);
  if (runtime) runtime->paint();
}

void gxGraphics::getGamma(int32_t r, int32_t g, int32_t b, float* dr, float* dg, float* db) const {
  // Inverts setGamma's scaling: 32896 reads back as 128.
  const float scale = 1.0f / 257.0f;
  *dr = float(gammaRamp[r & 255]) * scale;
  *dg = float(gammaRamp[256 + (g & 255)]) * scale;
  *db = float(gammaRamp[512 + (b & 255)]) * scale;
}

gxCanvas* gxGraphics::createCanvas(int32_t width, int32_t height, uint32_t flags) {
  gxSurface* s = createSurface(width, height, flags, this);
  if (!s) return nullptr;
  gxCanvas* c = new gxCanvas(this, s, flags);
  canvasSet.insert(c);
  // New canvases are cleared; loadCanvas skips this because its surface already holds the image.
  c->cls();
  return c;
}

gxCanvas* gxGraphics::loadCanvas(const std::string& file, uint32_t flags) {
  gxSurface* s = loadSurface(file, flags, this);
  if (!s) return nullptr;
  gxCanvas* c = new gxCanvas(this, s, flags);
  canvasSet.insert(c);
  return c;
}

gxCanvas* gxGraphics::verifyCanvas(gxCanvas* c) const {
  // The front and back canvases are not in canvasSet and are checked separately; freeCanvas cannot
  // delete them because erase finds nothing.
  if (c && (c == frontCanvas || c == backCanvas || canvasSet.count(c))) return c;
  return nullptr;
}

void gxGraphics::freeCanvas(gxCanvas* c) {
  if (canvasSet.erase(c)) delete c;
}

void gxGraphics::addFont(gxFont* f) {
  if (f) fontSet.insert(f);
}

void gxGraphics::setDefaultFont(gxFont* f) {
  defaultFont = f;
  frontCanvas->setFont(f);
  backCanvas->setFont(f);
}

// No canvas may keep drawing with a font that is gone.
void gxGraphics::replaceFont(gxFont* gone, gxFont* with) {
  if (frontCanvas->getFont() == gone) frontCanvas->setFont(with);
  if (backCanvas->getFont() == gone) backCanvas->setFont(with);
  for (gxCanvas* c : canvasSet)
    if (c->getFont() == gone) c->setFont(with);
}

gxFont* gxGraphics::verifyFont(gxFont* f) const { return fontSet.count(f) ? f : nullptr; }

void gxGraphics::freeFont(gxFont* f) {
  if (!fontSet.erase(f)) return;
  // The default is cleared before replaceFont, so canvases drawing with a freed default font are
  // given null rather than the deleted pointer.
  if (f == defaultFont) defaultFont = nullptr;
  replaceFont(f, defaultFont);
  delete f;
}

void gxGraphics::addMovie(gxMovie* m) {
  if (m) movieSet.insert(m);
}

gxMovie* gxGraphics::verifyMovie(gxMovie* m) const { return movieSet.count(m) ? m : nullptr; }

void gxGraphics::closeMovie(gxMovie* m) {
  if (movieSet.erase(m)) delete m;
}

void gxGraphics::chooseFormats(const std::vector<PixelFormatDesc>& offered) {
  chooseTextureFormats(offered, displayFormat, textureFormats);
}

void gxGraphics::backup() {
  for (gxCanvas* c : canvasSet) c->backup();
  // In windowed modes the back and front canvases share one surface, which is backed up only once.
  if (backCanvas->getSurface() != frontCanvas->getSurface()) backCanvas->backup();
  frontCanvas->backup();
}

void gxGraphics::restore() {
  // Restores in the reverse of backup's order.
  frontCanvas->restore();
  if (backCanvas->getSurface() != frontCanvas->getSurface()) backCanvas->restore();
  for (gxCanvas* c : canvasSet) c->restore();
}
