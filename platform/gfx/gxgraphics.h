// The open display: made by the platform runtime when a graphics mode opens
// and destroyed when it closes. Owns the front and back buffer canvases and
// everything made for this display (image and texture canvases, fonts,
// movies), so it can verify handles, back them up and free what is left.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gfx/font_face.h"
#include "platform/gfx/movie_sound.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/texture_formats.h"

class gxRuntime;
class gxCanvas;
class gxFont;
class gxMovie;

// What the 3D device allows of texture sizes (0: no limit).
struct gxDeviceCaps {
  int32_t minTextureWidth = 0, minTextureHeight = 0;
  int32_t maxTextureWidth = 0, maxTextureHeight = 0;
  int32_t maxTextureAspectRatio = 0;
  bool squareOnly = false;
};

class gxGraphics {
 public:
  // Takes one reference to each surface (the same surface twice in windowed
  // modes). The runtime may be null (no presentation).
  gxGraphics(gxRuntime* runtime, gxSurface* front, gxSurface* back, bool is3d);
  ~gxGraphics();
  gxGraphics(const gxGraphics&) = delete;
  gxGraphics& operator=(const gxGraphics&) = delete;

  gxRuntime* runtime;
  PixelFormatDesc displayFormat;
  PixelFormatDesc zbufferFormat;  // chosen by the 3D device
  PixelFormatDesc textureFormats[TEXFMT_COUNT];
  // The 3D device's texture size rules; null while there is no device.
  const gxDeviceCaps* deviceCaps = nullptr;

  gxCanvas* getFrontCanvas() const { return frontCanvas; }
  gxCanvas* getBackCanvas() const { return backCanvas; }
  gxFont* getDefaultFont() const { return defaultFont; }
  int32_t getWidth() const;
  int32_t getHeight() const;

  void vwait();
  void flip(bool vwait);
  int32_t getScanLine() const;
  int32_t getTotalVidmem() const;
  int32_t getAvailVidmem() const;

  // Stretch copy between two canvases' current surfaces; the destination
  // records the change.
  void copy(gxCanvas* dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, gxCanvas* source,
            int32_t sx, int32_t sy, int32_t sw, int32_t sh);

  void setGamma(int32_t r, int32_t g, int32_t b, float dr, float dg, float db);
  void updateGamma(bool calibrate);
  void getGamma(int32_t r, int32_t g, int32_t b, float* dr, float* dg, float* db) const;

  gxCanvas* createCanvas(int32_t width, int32_t height, uint32_t flags);
  gxCanvas* loadCanvas(const std::string& file, uint32_t flags);
  gxCanvas* verifyCanvas(gxCanvas* canvas) const;
  void freeCanvas(gxCanvas* canvas);

  // A font by face name, or from a font file when the name holds a "."
  // (flags: 1 bold, 2 italic, 4 underline); null when none can be made.
  gxFont* loadFont(const std::string& name, int32_t height, int32_t flags);
  // Fonts made elsewhere (tests) are handed over here.
  void addFont(gxFont* font);
  void setDefaultFont(gxFont* font);
  gxFont* verifyFont(gxFont* font) const;
  void freeFont(gxFont* font);
  // Font files that loadFont added; they stay until the graphics object goes.
  const std::set<std::string>& getFontFiles() const { return fontFiles; }

  // A movie file named the Windows way; null when it cannot be played.
  gxMovie* openMovie(const std::string& name);
  // Makes the output of a movie's sound (the runtime's audio, when there is
  // a runtime); unset or answering null, movies play without sound.
  std::function<std::unique_ptr<gxMovieSound>()> movieSound;
  void addMovie(gxMovie* movie);
  gxMovie* verifyMovie(gxMovie* movie) const;
  void closeMovie(gxMovie* movie);

  // Choose the texture formats from the device's offer.
  void chooseFormats(const std::vector<PixelFormatDesc>& offered);

  // Around a loss of the display.
  void backup();
  void restore();

  // The gamma ramp: red, green, blue tables of 256 entries.
  uint16_t gammaRamp[3 * 256];

 private:
  void replaceFont(gxFont* gone, gxFont* with);

  gxCanvas* frontCanvas = nullptr;
  gxCanvas* backCanvas = nullptr;
  gxFont* defaultFont = nullptr;
  std::set<gxFont*> fontSet;
  std::set<gxCanvas*> canvasSet;
  std::set<gxMovie*> movieSet;
  std::set<std::string> fontFiles;
  std::vector<FontFileFace> fontFileFaces;
  gxSurface* gammaControl = nullptr;  // the flipping front surface in full screen
};
