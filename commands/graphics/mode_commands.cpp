/*
 * Lists graphics drivers and display modes, and opens, closes and presents graphics modes. Driver
 * numbers are checked against the runtime's live count. Mode numbers index gfx_modes, a list that
 * only CountGfxModes or CountGfxModes3D fills and SetGfxDriver empties, so a count call must come
 * before GfxModeWidth and the other mode queries. Graphics and Graphics3D turn a mode number into
 * flags and call openMode, which first tears the old mode down through closeMode; the shared
 * gx_graphics, curr_buffer and curr_font all change there. Gamma, buffer and frame commands act on
 * the open gx_graphics.
 */
#include "commands/graphics/mode_commands.h"

#include <string>

#include "commands/cmd3d/quarn3d_module.h"
#include "commands/graphics/bmp_writer.h"
#include "commands/graphics/canvas_transform.h"
#include "commands/graphics/graphics_state.h"
#include "core/commands/system_commands.h"
#include "core/runtime/qnex.h"
#include "core/runtime/thunk.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/runtime/gxruntime.h"

namespace {

// Driver and mode numbers count from 1. Checked in every mode: the lists
// must never be read outside.
int32_t driverIndex(int32_t driver) {
  // The count is asked of the runtime on each call, not cached.
  if (driver < 1 || driver > gx_runtime->countGraphicsDrivers())
    raiseRuntimeError("Illegal graphics driver index");
  return driver - 1;
}

const GfxModeEntry& modeEntry(int32_t mode) {
  // mode is known to be at least 1 before the size_t cast, so no negative value is converted: with
  // 3 listed modes, 3 reads entry 2 and 4 raises.
  if (mode < 1 || size_t(mode) > gfx_modes.size()) raiseRuntimeError("Illegal graphics mode index");
  return gfx_modes[size_t(mode) - 1];
}

void listModes(bool only3d) {
  // Rebuilt on every count call, so mode numbers refer to the latest listing.
  gfx_modes.clear();
  int32_t n = gx_runtime->countGraphicsModes(gfx_driver);
  for (int32_t i = 0; i < n; ++i) {
    GfxModeEntry e;
    bool has3d;
    gx_runtime->graphicsModeInfo(gfx_driver, i, &e.width, &e.height, &e.depth, &has3d);
    // Bit 0 of flags holds the 3D support, which GfxMode3D reads back.
    e.flags = has3d ? 1 : 0;
    // Only kept modes are numbered, so under the 3D filter mode 1 is the first 3D mode, not
    // runtime mode 0.
    if (!only3d || has3d) gfx_modes.push_back(e);
  }
}

// Reads the runtime's list directly, leaving gfx_modes and its numbering untouched.
bool modeExists(int32_t width, int32_t height, int32_t depth, bool only3d) {
  int32_t n = gx_runtime->countGraphicsModes(gfx_driver);
  for (int32_t i = 0; i < n; ++i) {
    int32_t w, h, d;
    bool has3d;
    gx_runtime->graphicsModeInfo(gfx_driver, i, &w, &h, &d, &has3d);
    if (w == width && h == height && d == depth && (!only3d || has3d)) return true;
  }
  return false;
}

// Everything made for the old mode goes before the mode changes.
void closeMode() {
  scene3d_close();
  freeAllImages();
  // gx_graphics may already be null, as after a failed open.
  if (gx_graphics) {
    gx_runtime->closeGraphics(gx_graphics);
    gx_graphics = nullptr;
  }
  // Both pointed into what was just closed or freed, so they are cleared with it.
  curr_buffer = nullptr;
  curr_font = nullptr;
}

void openMode(int32_t width, int32_t height, int32_t depth, int32_t driver, int32_t flags,
              bool is3d) {
  closeMode();
  gx_graphics = gx_runtime->openGraphics(width, height, depth, driver, flags);
  pumpCheck();
  // On failure the old mode is already gone and gx_graphics stays null.
  if (!gx_graphics) raiseRuntimeError("Unable to set graphics mode");
  // A 3D mode starts drawing on the back canvas, a 2D mode on the front.
  resetDrawingState(is3d ? gx_graphics->getBackCanvas() : gx_graphics->getFrontCanvas());
}

float clampLevel(float level) {
  // NaN fails the comparison, so it maps to 0. For example, -3 gives 0, 300 gives 255, and 12.5
  // stays as it is.
  if (!(level >= 0.0f)) return 0.0f;  // below 0, or not a number
  return level > 255.0f ? 255.0f : level;
}

}  // namespace

int32_t CountGfxDrivers() { return gx_runtime->countGraphicsDrivers(); }

qnStr* GfxDriverName(int32_t driver) {
  std::string name;
  bool has3d;
  gx_runtime->graphicsDriverInfo(driverIndex(driver), &name, &has3d);
  return new qnStr(name);
}

void SetGfxDriver(int32_t driver) {
  gfx_driver = driverIndex(driver);
  // The listed modes belonged to the previous driver.
  gfx_modes.clear();
}

int32_t GfxDriver3D(int32_t driver) {
  std::string name;
  bool has3d;
  gx_runtime->graphicsDriverInfo(driverIndex(driver), &name, &has3d);
  return has3d;
}

int32_t CountGfxModes() {
  listModes(false);
  return int32_t(gfx_modes.size());
}

int32_t CountGfxModes3D() {
  listModes(true);
  return int32_t(gfx_modes.size());
}

int32_t GfxModeWidth(int32_t mode) { return modeEntry(mode).width; }
int32_t GfxModeHeight(int32_t mode) { return modeEntry(mode).height; }
int32_t GfxModeDepth(int32_t mode) { return modeEntry(mode).depth; }
int32_t GfxMode3D(int32_t mode) { return modeEntry(mode).flags & 1; }

int32_t GfxModeExists(int32_t width, int32_t height, int32_t depth) {
  return modeExists(width, height, depth, false);
}

int32_t GfxMode3DExists(int32_t width, int32_t height, int32_t depth) {
  return modeExists(width, height, depth, true);
}

int32_t Windowed3D() {
  bool has3d;
  gx_runtime->windowedModeInfo(&has3d);
  return has3d;
}

int32_t TotalVidMem() { return gx_graphics->getTotalVidmem(); }
int32_t AvailVidMem() { return gx_graphics->getAvailVidmem(); }

void Graphics(int32_t width, int32_t height, int32_t depth, int32_t mode) {
  int32_t flags;
  switch (mode) {
    case 0:
      // Mode 0 is windowed under debug_mode and otherwise the same as mode 1; mode 3 adds
      // GFXMODE_SCALED to a window.
      flags = debug_mode ? GFXMODE_WINDOWED : 0;
      break;
    case 1:
      flags = 0;
      break;
    case 2:
      flags = GFXMODE_WINDOWED;
      break;
    case 3:
      flags = GFXMODE_WINDOWED | GFXMODE_SCALED;
      break;
    default:
      raiseRuntimeError("Illegal Graphics mode");
  }
  openMode(width, height, depth, gfx_driver, flags, false);
}

void Graphics3D(int32_t width, int32_t height, int32_t depth, int32_t mode) {
  int32_t flags;
  switch (mode) {
    case 0:
      // Under debug_mode, a window is asked for only when Windowed3D reports 3D in a window.
      flags = GFXMODE_3D | (debug_mode && Windowed3D() ? GFXMODE_WINDOWED : 0);
      break;
    case 1:
      flags = GFXMODE_3D;
      break;
    case 2:
      flags = GFXMODE_3D | GFXMODE_WINDOWED;
      break;
    case 3:
      flags = GFXMODE_3D | GFXMODE_WINDOWED | GFXMODE_SCALED;
      break;
    default:
      raiseRuntimeError("Illegal Graphics3D mode");
  }
  openMode(width, height, depth, gfx_driver, flags, true);
  // The 3D scene is opened after openMode, because its closeMode closes it.
  scene3d_open();
}

// Rather than leaving no graphics, this opens a 400 by 300 window on driver 0, which also frees
// every image.
void EndGraphics() { openMode(400, 300, 0, 0, GFXMODE_WINDOWED, false); }

void SetGamma(int32_t src_red, int32_t src_green, int32_t src_blue, float dest_red,
              float dest_green, float dest_blue) {
  // Only the destination levels are clamped; the source values pass through unchanged.
  gx_graphics->setGamma(src_red, src_green, src_blue, clampLevel(dest_red), clampLevel(dest_green),
                        clampLevel(dest_blue));
}

void UpdateGamma(int32_t calibrate) { gx_graphics->updateGamma(calibrate != 0); }

float GammaRed(int32_t red) {
  float r, g, b;
  // The same value goes in for all three channels, and only one result is kept.
  gx_graphics->getGamma(red, red, red, &r, &g, &b);
  return r;
}

float GammaGreen(int32_t green) {
  float r, g, b;
  gx_graphics->getGamma(green, green, green, &r, &g, &b);
  return g;
}

float GammaBlue(int32_t blue) {
  float r, g, b;
  gx_graphics->getGamma(blue, blue, blue, &r, &g, &b);
  return b;
}

int32_t FrontBuffer() { return bufferHandle(gx_graphics->getFrontCanvas()); }
int32_t BackBuffer() { return bufferHandle(gx_graphics->getBackCanvas()); }

void SetBuffer(int32_t buffer) { makeCurrentBuffer(checkBuffer(buffer)); }

int32_t GraphicsBuffer() { return bufferHandle(curr_buffer); }

int32_t LoadBuffer(int32_t buffer, qnStr* bmpfile) {
  std::string file = takeText(bmpfile);
  gxCanvas* dest = checkBuffer(buffer);
  gxCanvas* image = gx_graphics->loadCanvas(file, 0);
  if (!image) return 0;
  // The non-zero entries are the width and height ratios: a 320 by 240 file loaded into a 640 by
  // 480 buffer gives {2, 0, 0, 2}.
  const float m[4] = {float(dest->getWidth()) / float(image->getWidth()), 0.0f, 0.0f,
                      float(dest->getHeight()) / float(image->getHeight())};
  gxCanvas* scaled = tformCanvas(image, m, 0, 0);
  // The unscaled canvas is freed before the check, so neither failure path leaves it allocated.
  gx_graphics->freeCanvas(image);
  if (!scaled) return 0;
  int32_t ox, oy;
  dest->getOrigin(&ox, &oy);
  // The origin is zeroed for the blit and restored after, so the picture covers the buffer from
  // its top-left corner.
  dest->setOrigin(0, 0);
  dest->blit(0, 0, scaled, 0, 0, scaled->getWidth(), scaled->getHeight(), true);
  dest->setOrigin(ox, oy);
  gx_graphics->freeCanvas(scaled);
  return 1;
}

int32_t SaveBuffer(int32_t buffer, qnStr* bmpfile) {
  std::string file = takeText(bmpfile);
  return saveCanvasBMP(checkBuffer(buffer), file);
}

int32_t ScanLine() { return gx_graphics->getScanLine(); }

// The frame count is ignored; gx_graphics->vwait is called once.
void VWait(int32_t) {
  gx_graphics->vwait();
  pumpCheck();
}

void Flip(int32_t vwait) {
  // Any non-zero vwait is passed to flip as true.
  gx_graphics->flip(vwait != 0);
  pumpCheck();
}

// The mode's size and depth are read from the front canvas.
int32_t GraphicsWidth() { return gx_graphics->getFrontCanvas()->getWidth(); }
int32_t GraphicsHeight() { return gx_graphics->getFrontCanvas()->getHeight(); }
int32_t GraphicsDepth() { return gx_graphics->getFrontCanvas()->getDepth(); }

void ShowPointer() { gx_runtime->setPointerVisible(true); }
void HidePointer() { gx_runtime->setPointerVisible(false); }

void link_mode_commands(LinkCallback link) {
  link("%CountGfxDrivers", handler<CountGfxDrivers>());
  link("$GfxDriverName%driver", handler<GfxDriverName>());
  link("SetGfxDriver%driver", handler<SetGfxDriver>());
  link("%GfxDriver3D%driver", handler<GfxDriver3D>());
  link("%CountGfxModes", handler<CountGfxModes>());
  link("%CountGfxModes3D", handler<CountGfxModes3D>());
  link("%GfxModeWidth%mode", handler<GfxModeWidth>());
  link("%GfxModeHeight%mode", handler<GfxModeHeight>());
  link("%GfxModeDepth%mode", handler<GfxModeDepth>());
  link("%GfxMode3D%mode", handler<GfxMode3D>());
  link("%GfxModeExists%width%height%depth", handler<GfxModeExists>());
  link("%GfxMode3DExists%width%height%depth", handler<GfxMode3DExists>());
  link("%Windowed3D", handler<Windowed3D>());
  link("%TotalVidMem", handler<TotalVidMem>());
  link("%AvailVidMem", handler<AvailVidMem>());
  link("Graphics%width%height%depth=0%mode=0", handler<Graphics>());
  link("Graphics3D%width%height%depth=0%mode=0", handler<Graphics3D>());
  link("EndGraphics", handler<EndGraphics>());
  link("SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue", handler<SetGamma>());
  link("UpdateGamma%calibrate=0", handler<UpdateGamma>());
  link("#GammaRed%red", handler<GammaRed>());
  link("#GammaGreen%green", handler<GammaGreen>());
  link("#GammaBlue%blue", handler<GammaBlue>());
  link("%FrontBuffer", handler<FrontBuffer>());
  link("%BackBuffer", handler<BackBuffer>());
  link("SetBuffer%buffer", handler<SetBuffer>());
  link("%GraphicsBuffer", handler<GraphicsBuffer>());
  link("%LoadBuffer%buffer$bmpfile", handler<LoadBuffer>());
  link("%SaveBuffer%buffer$bmpfile", handler<SaveBuffer>());
  link("%ScanLine", handler<ScanLine>());
  link("VWait%frames=1", handler<VWait>());
  link("Flip%vwait=1", handler<Flip>());
  link("%GraphicsWidth", handler<GraphicsWidth>());
  link("%GraphicsHeight", handler<GraphicsHeight>());
  link("%GraphicsDepth", handler<GraphicsDepth>());
  link("ShowPointer", handler<ShowPointer>());
  link("HidePointer", handler<HidePointer>());
}
