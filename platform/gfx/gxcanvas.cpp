/*
 * Implements the canvas: colours become pixel values through the surface's format, pixel access
 * goes through a nested lock, and a modification count tells unlock when to refresh the collision
 * mask and getTexture or setCubeFace when to rebuild mip-maps. A cube-map canvas switches its
 * current surface among six faces, while the main surface stays the one released and handed out as
 * the texture. Backup and restore copy a video-memory surface to system memory and back.
 */
#include "platform/gfx/gxcanvas.h"

#include <cstring>

#include "core/util/handles.h"
#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/surface_utils.h"

// Cube faces are fetched from the main surface's attachments; if any is missing, all six are
// cleared and every later setCubeFace call fails.
gxCanvas::gxCanvas(gxGraphics* g, gxSurface* s, uint32_t canvas_flags)
    : flags(canvas_flags), graphics(g), mainSurface(s), surface(s) {
  if (flags & CANVAS_TEX_CUBE) {
    // Face 2 is the main surface (+X); drawing starts on +Z.
    cubeFaces[0] = s->attached(0, CAPS2_CUBEMAP | CAPS2_CUBEMAP_NEGATIVEX);
    cubeFaces[1] = s->attached(0, CAPS2_CUBEMAP | CAPS2_CUBEMAP_POSITIVEZ);
    cubeFaces[2] = s;
    cubeFaces[3] = s->attached(0, CAPS2_CUBEMAP | CAPS2_CUBEMAP_NEGATIVEZ);
    cubeFaces[4] = s->attached(0, CAPS2_CUBEMAP | CAPS2_CUBEMAP_POSITIVEY);
    cubeFaces[5] = s->attached(0, CAPS2_CUBEMAP | CAPS2_CUBEMAP_NEGATIVEY);
    bool all = true;
    for (gxSurface* f : cubeFaces) all = all && f;
    if (all) {
      surface = cubeFaces[1];
    } else {
      for (gxSurface*& f : cubeFaces) f = nullptr;
    }
  }
  format.setFormat(surface->format());
  // One 32-bit word per 32 pixels plus one more: a width of 100 gives 131 / 32 + 1 = 5 words.
  maskWords = (surface->width() + 31) / 32 + 1;
  canvasRect = gxRect{0, 0, surface->width(), surface->height()};
  viewport = canvasRect;
  colorPixel = format.fromARGB(color);
  clsPixel = format.fromARGB(0xFF000000u);
  if (graphics) font = graphics->getDefaultFont();
  // A texture gets its mip-maps at creation; the counts both start at 0, so buildMipMapsIfChanged
  // skips the rebuild until the canvas changes.
  if (flags & CANVAS_TEXTURE) buildMipMaps(surface);
}

gxCanvas::~gxCanvas() {
  // Still locked at destruction: the surface is unlocked once, whatever the depth.
  if (lockCount) surface->unlock();
  if (backupSurface) backupSurface->release();
  detachZBuffer();
  mainSurface->release();
  handleRelease(handleId);
}

void gxCanvas::setMask(uint32_t argb) { maskPixel = format.fromARGB(argb); }

void gxCanvas::setColor(uint32_t argb) {
  // Alpha is forced opaque here and for the clear colour, but not for the mask colour.
  color = argb | 0xFF000000u;
  colorPixel = format.fromARGB(color);
}

void gxCanvas::setClsColor(uint32_t argb) { clsPixel = format.fromARGB(argb | 0xFF000000u); }

void gxCanvas::setOrigin(int32_t x, int32_t y) {
  originX = x;
  originY = y;
}

void gxCanvas::setHandle(int32_t x, int32_t y) {
  handleX = x;
  handleY = y;
}

void gxCanvas::setViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The right and bottom edges are capped at INT32_MAX so that x + w cannot overflow before
  // clipping to the canvas.
  gxRect r{x, y, int32_t(std::min<int64_t>(int64_t(x) + w, INT32_MAX)),
           int32_t(std::min<int64_t>(int64_t(y) + h, INT32_MAX))};
  intersect(r, canvasRect, &viewport);
}

void gxCanvas::getOrigin(int32_t* x, int32_t* y) const {
  *x = originX;
  *y = originY;
}

void gxCanvas::getHandle(int32_t* x, int32_t* y) const {
  *x = handleX;
  *y = handleY;
}

void gxCanvas::getViewport(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const {
  *x = viewport.x0;
  *y = viewport.y0;
  *w = viewport.width();
  *h = viewport.height();
}

void gxCanvas::buildMipMapsIfChanged() {
  int32_t now = getModified();
  if (now == countAtMipMaps) return;
  buildMipMaps(surface);
  countAtMipMaps = now;
}

gxSurface* gxCanvas::getTexture() {
  buildMipMapsIfChanged();
  return mainSurface;
}

bool gxCanvas::setCubeFace(int32_t face) {
  // A locked canvas keeps its face, since lockBits point into the current surface; the face being
  // left gets its mip-maps rebuilt first.
  if (face < 0 || face > 5 || !cubeFaces[face] || lockCount) return false;
  buildMipMapsIfChanged();
  surface = cubeFaces[face];
  return true;
}

bool gxCanvas::lock() {
  // Only the outermost lock locks the surface; a failure rolls the count back so later unlocks
  // stay balanced.
  if (lockCount++ == 0) {
    if (!surface->lock(&lockBits, &lockPitch)) {
      --lockCount;
      lockBits = nullptr;
      lockPitch = 0;
      return false;
    }
    // The count at the outermost lock lets unlock see whether the pixels changed while locked.
    countAtLock = getModified();
  }
  return true;
}

void gxCanvas::unlock() {
  if (lockCount == 0) return;
  if (lockCount == 1) {
    // Writes made while locked update the mask over the whole canvas, once, at the last unlock.
    if (hasMask() && getModified() != countAtLock) updateBitMask(canvasRect);
    surface->unlock();
    lockBits = nullptr;
    lockPitch = 0;
  }
  --lockCount;
}

namespace {
bool inside(const gxRect& r, int64_t x, int64_t y) {
  return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}
}  // namespace

void gxCanvas::setPixel(int32_t x, int32_t y, uint32_t argb) {
  // Origins are added in 64 bits, so a large origin cannot wrap into the viewport.
  int64_t px = int64_t(x) + originX, py = int64_t(y) + originY;
  if (!inside(viewport, px, py)) return;
  if (!format.hasRoutines() || !lock()) return;
  format.write(lockBits + size_t(py) * lockPitch + size_t(px) * format.bytesPerPixel, argb);
  // Each write bumps the count, so the mask and mip-maps catch up later.
  modified.fetch_add(1, std::memory_order_relaxed);
  unlock();
}

uint32_t gxCanvas::getPixel(int32_t x, int32_t y) {
  int64_t px = int64_t(x) + originX, py = int64_t(y) + originY;
  // Points outside the viewport or an unlockable surface read as the mask colour.
  uint32_t outside = format.toARGB(maskPixel);
  if (!inside(viewport, px, py)) return outside;
  if (!format.hasRoutines() || !lock()) return outside;
  uint32_t argb =
      format.read(lockBits + size_t(py) * lockPitch + size_t(px) * format.bytesPerPixel);
  unlock();
  return argb;
}

void gxCanvas::copyPixelFast(int32_t x, int32_t y, gxCanvas* src, int32_t sx, int32_t sy) {
  // Both canvases must already be locked; this method takes no lock itself.
  if (!lockBits || !src->lockBits) return;
  if (!canvasRect.contains(x, y) || !src->canvasRect.contains(sx, sy)) return;
  uint8_t* d = lockBits + size_t(y) * lockPitch + size_t(x) * format.bytesPerPixel;
  const uint8_t* s =
      src->lockBits + size_t(sy) * src->lockPitch + size_t(sx) * src->format.bytesPerPixel;
  const gxPixelFormat& f = src->format;
  if (format.depth != f.depth || format.alphaMask != f.alphaMask || format.redMask != f.redMask ||
      format.greenMask != f.greenMask || format.blueMask != f.blueMask) {
    // Raw bytes of one format are no pixel of another: convert.
    if (format.hasRoutines() && src->format.hasRoutines()) format.write(d, src->format.read(s));
    return;
  }
  int bytes = format.bytesPerPixel;
  // Matching formats copy raw bytes only for 2- to 4-byte pixels; other sizes copy nothing.
  if (bytes >= 2 && bytes <= 4) std::memcpy(d, s, size_t(bytes));
}

void gxCanvas::copyPixel(int32_t x, int32_t y, gxCanvas* src, int32_t sx, int32_t sy) {
  int64_t px = int64_t(x) + originX, py = int64_t(y) + originY;
  int64_t qx = int64_t(sx) + src->originX, qy = int64_t(sy) + src->originY;
  if (!inside(viewport, px, py) || !inside(src->viewport, qx, qy)) return;
  if (!lock()) return;
  // When the source cannot be locked nothing is copied, but this canvas is still unlocked.
  if (src->lock()) {
    copyPixelFast(int32_t(px), int32_t(py), src, int32_t(qx), int32_t(qy));
    src->unlock();
  }
  unlock();
}

void gxCanvas::damage(const gxRect& r) {
  modified.fetch_add(1, std::memory_order_relaxed);
  if (hasMask()) updateBitMask(r);
}

void gxCanvas::fillRect(const gxRect& r, uint32_t pixel) { surface->fill(&r, pixel); }

// Cube maps are never backed up; any earlier backup is dropped, and only a surface in video memory
// is copied.
void gxCanvas::backup() {
  if (flags & CANVAS_TEX_CUBE) return;
  if (backupSurface) {
    backupSurface->release();
    backupSurface = nullptr;
  }
  if (!surface->inVideoMemory()) return;
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = surface->width();
  d.height = surface->height();
  d.format = surface->format();
  d.caps = CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY;
  backupSurface = gxSurface::create(d);
  // A failed copy discards the backup, so restore will do nothing.
  if (backupSurface && !backupSurface->blt(nullptr, surface, nullptr)) {
    backupSurface->release();
    backupSurface = nullptr;
  }
}

void gxCanvas::restore() {
  if ((flags & CANVAS_TEX_CUBE) || !backupSurface) return;
  // The backup is freed after copying back, so each backup restores once.
  surface->blt(nullptr, backupSurface, nullptr);
  backupSurface->release();
  backupSurface = nullptr;
}

bool gxCanvas::attachZBuffer() {
  // A canvas keeps one z-buffer, sized to its current surface and attached to it.
  if (zbuffer) return true;
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = surface->width();
  d.height = surface->height();
  if (graphics) d.format = graphics->zbufferFormat;
  d.caps = CAPS_ZBUFFER | CAPS_VIDEOMEMORY;
  zbuffer = gxSurface::create(d);
  if (!zbuffer) return false;
  surface->addAttached(zbuffer);
  return true;
}

void gxCanvas::detachZBuffer() {
  if (!zbuffer) return;
  surface->deleteAttached(zbuffer);
  zbuffer->release();
  zbuffer = nullptr;
}
