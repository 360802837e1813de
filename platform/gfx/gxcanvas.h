// A 2D drawing surface: every buffer, image frame, texture frame, glyph
// sheet and movie frame is one. Wraps one surface (or the six faces of a cube
// map) and adds a drawing origin, an image handle, a clipping viewport,
// drawing, clear and mask colours, a font, a nested lock, a modification
// count and, once the canvas takes part in a collision test, a 1-bit mask.
//
// Colours are ARGB; rectangles are half-open. Made and freed only by the
// graphics object.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gxpixelformat.h"
#include "platform/gfx/gxrect.h"
#include "platform/gfx/surface.h"

class gxGraphics;
class gxFont;

class gxCanvas {
 public:
  gxCanvas(gxGraphics* graphics, gxSurface* surface, uint32_t flags);
  ~gxCanvas();
  gxCanvas(const gxCanvas&) = delete;
  gxCanvas& operator=(const gxCanvas&) = delete;

  int32_t handleId = 0;  // the program's handle for it, once handed out
  const uint32_t flags;
  int32_t cubeMode = 1;

  // Settings.
  void setFont(gxFont* f) { font = f; }
  void setMask(uint32_t argb);
  void setColor(uint32_t argb);
  void setClsColor(uint32_t argb);
  void setOrigin(int32_t x, int32_t y);
  void setHandle(int32_t x, int32_t y);
  void setViewport(int32_t x, int32_t y, int32_t w, int32_t h);
  void setCubeMode(int32_t mode) { cubeMode = mode; }
  // Selects the face drawing goes to (0 -X, 1 +Z, 2 +X, 3 -Z, 4 +Y, 5 -Y);
  // false for a face out of range, a canvas without faces or while locked.
  bool setCubeFace(int32_t face);

  int32_t getWidth() const { return canvasRect.x1; }
  int32_t getHeight() const { return canvasRect.y1; }
  int32_t getDepth() const { return format.depth; }
  void getOrigin(int32_t* x, int32_t* y) const;
  void getHandle(int32_t* x, int32_t* y) const;
  void getViewport(int32_t* x, int32_t* y, int32_t* w, int32_t* h) const;
  uint32_t getMask() const { return format.toARGB(maskPixel); }
  uint32_t getColor() const { return format.toARGB(colorPixel); }
  gxFont* getFont() const { return font; }
  gxGraphics* getGraphics() const { return graphics; }
  gxSurface* getSurface() const { return surface; }
  // The main surface, with its mip-maps rebuilt if the canvas changed since.
  gxSurface* getTexture();
  int32_t getModified() const { return modified.load(std::memory_order_relaxed); }
  void setModified(int32_t count) { modified.store(count, std::memory_order_relaxed); }
  const gxPixelFormat& getPixelFormat() const { return format; }

  // Drawing: coordinates plus the origin, clipped to the viewport.
  void cls();
  void plot(int32_t x, int32_t y);
  void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid);
  void oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid);
  // Draws the source's rectangle (sx, sy, w, h) with the source's handle at
  // (x, y); unless solid, pixels of the source's mask colour are skipped.
  void blit(int32_t x, int32_t y, gxCanvas* source, int32_t sx, int32_t sy, int32_t w, int32_t h,
            bool solid);
  void text(int32_t x, int32_t y, const std::string& text);

  // Nested lock; false when the surface cannot be locked.
  bool lock();
  void unlock();
  bool locked() const { return lockCount > 0; }
  void setPixel(int32_t x, int32_t y, uint32_t argb);
  uint32_t getPixel(int32_t x, int32_t y);
  // Between two locked canvases, no origin, viewport or count; points
  // outside either canvas copy nothing, and a pixel between formats that
  // differ is converted rather than copied as raw bytes.
  void copyPixelFast(int32_t x, int32_t y, gxCanvas* source, int32_t sx, int32_t sy);
  void copyPixel(int32_t x, int32_t y, gxCanvas* source, int32_t sx, int32_t sy);
  // Records a change made to the pixels from outside (3D rendering, copies).
  void damage(const gxRect& r);

  // Around a loss of the display.
  void backup();
  void restore();
  bool attachZBuffer();
  void detachZBuffer();
  gxSurface* getZBuffer() const { return zbuffer; }

  // Collision masks.
  void updateBitMask(const gxRect& r);
  bool collide(int32_t x, int32_t y, gxCanvas* other, int32_t ox, int32_t oy, bool solid);
  bool rectCollide(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh,
                   bool solid);
  bool hasMask() const { return !mask.empty(); }
  const uint32_t* maskRow(int32_t row) const { return mask.data() + size_t(row) * maskWords; }

  // While locked: the pixels, read and written through the format's routines.
  uint8_t* lockBits = nullptr;
  int32_t lockPitch = 0;

 private:
  void fillRect(const gxRect& r, uint32_t pixel);
  void makeMask();
  void buildMipMapsIfChanged();

  gxGraphics* graphics;
  gxSurface* mainSurface;
  gxSurface* surface;  // current: the main surface or the selected face
  gxSurface* zbuffer = nullptr;
  gxSurface* cubeFaces[6] = {};
  std::atomic<int32_t> modified{0};  // read by the repaint check's thread
  gxSurface* backupSurface = nullptr;
  int32_t lockCount = 0;
  int32_t countAtLock = 0;
  int32_t countAtMipMaps = 0;
  int32_t maskWords = 0;
  std::vector<uint32_t> mask;
  gxRect canvasRect;
  gxPixelFormat format;
  gxFont* font = nullptr;
  gxRect viewport;
  int32_t originX = 0, originY = 0;
  int32_t handleX = 0, handleY = 0;
  uint32_t maskPixel = 0;
  uint32_t colorPixel = 0;
  uint32_t color = 0xFFFFFFFF;
  uint32_t clsPixel = 0;
};
