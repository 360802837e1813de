// The display side of the runtime object: graphics drivers and their modes,
// opening graphics in a window, a scaled window or full screen, presenting
// frames and keeping a windowed display painted.
//
// There is one driver. Its modes are synthesised; full screen is the
// desktop's full screen with the picture scaled to fit, so any listed size
// and depth can be shown whatever the desktop's own mode.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/util/text.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/vblank.h"
#include "platform/input/gxinput.h"
#include "platform/input/mouse_mapping.h"
#include "platform/runtime/gxruntime.h"
#include "platform/runtime/presenter.h"

namespace {

// The 3D device renders at these depths.
constexpr uint32_t DEVICE_RENDER_DEPTHS = DRIVER_RENDER_16 | DRIVER_RENDER_32;

// Sizes offered besides the desktop's own; those above 1024 x 768 only
// when the desktop is that large.
const GfxModeDesc standard_sizes[] = {
    {640, 480, 0},  {800, 600, 0},   {1024, 768, 0},  {1152, 864, 0},  {1280, 720, 0},
    {1280, 960, 0}, {1280, 1024, 0}, {1600, 1200, 0}, {1920, 1080, 0}, {2560, 1440, 0}};

PixelFormatDesc desktop_format;  // read once, at the first enumeration
int32_t desktop_width = 0, desktop_height = 0;

std::atomic<int32_t> last_painted{0};

// The check that repaints a window whose front buffer was drawn on directly,
// within 100 ms: a thread that posts a paint event when the count changed.
// Full screen needs it too: its front buffer is a surface in memory, shown
// only by painting, so console text drawn there must reach the screen
// without a flip. It runs only while graphics are open (stopped before they
// close), and reads nothing but the front canvas's atomic count.
class RepaintCheck {
 public:
  void start(gxCanvas* front) {
    stop();
    canvas = front;
    quit = false;
    worker = std::thread([this] { run(); });
  }
  void stop() {
    if (!worker.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex);
      quit = true;
    }
    wake.notify_all();
    worker.join();
    canvas = nullptr;
  }
  ~RepaintCheck() { stop(); }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return quit; })) {
      int32_t count = canvas->getModified();
      if (count == last_painted.load()) continue;
      last_painted.store(count);
      SDL_Event e{};
      e.type = runtimeEventType();
      e.user.code = RT_PAINT;
      SDL_PushEvent(&e);
    }
  }
  std::thread worker;
  std::mutex mutex;
  std::condition_variable wake;
  bool quit = false;
  gxCanvas* canvas = nullptr;
};
RepaintCheck repaint_check;

void readDesktop() {
  if (desktop_format.bitCount) return;
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
    mode.w = 1024;
    mode.h = 768;
    mode.format = SDL_PIXELFORMAT_RGB888;
  }
  desktop_width = mode.w;
  desktop_height = mode.h;
  switch (SDL_BYTESPERPIXEL(mode.format)) {
    case 2:
      desktop_format = mode.format == SDL_PIXELFORMAT_RGB555 ? FORMAT_X1R5G5B5 : FORMAT_R5G6B5;
      break;
    case 3:
      desktop_format = FORMAT_R8G8B8;
      break;
    default:
      desktop_format = FORMAT_X8R8G8B8;
      break;
  }
}

uint32_t renderBit(int32_t depth) {
  switch (depth) {
    case 16:
      return DRIVER_RENDER_16;
    case 24:
      return DRIVER_RENDER_24;
    case 32:
      return DRIVER_RENDER_32;
    default:
      return 0;
  }
}

// Window events the runtime's own changes of mode cause: handled at once on
// the original (and ignored while busy), queued here, so dropped when the
// change is done. Close requests stay.
int dropModeChangeEvent(void*, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT) return 1;
  switch (e->window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MOVED:
      return 0;
    default:
      return 1;
  }
}

void dropModeChangeEvents() {
  SDL_PumpEvents();
  SDL_FilterEvents(dropModeChangeEvent, nullptr);
}

PresentScale scaleForMode() {
  switch (gfx_mode) {
    case GFX_SCALED_WINDOW:
      return PRESENT_STRETCH;
    case GFX_FULLSCREEN:
      return PRESENT_FIT;
    default:
      return PRESENT_ONE_TO_ONE;
  }
}

}  // namespace

void gxRuntime::enumerateDrivers() {
  readDesktop();
  drivers.clear();
  auto driver = std::make_unique<GfxDriver>();
  driver->name = "Primary Display Driver";
  driver->renderDepths = DEVICE_RENDER_DEPTHS;
  std::vector<GfxModeDesc> sizes;
  for (const GfxModeDesc& s : standard_sizes) {
    bool basic = s.width <= 1024 && s.height <= 768;
    if (basic || (s.width <= desktop_width && s.height <= desktop_height)) sizes.push_back(s);
  }
  bool listed = false;
  for (const GfxModeDesc& s : sizes)
    listed = listed || (s.width == desktop_width && s.height == desktop_height);
  if (!listed) sizes.push_back({desktop_width, desktop_height, 0});
  std::sort(sizes.begin(), sizes.end(), [](const GfxModeDesc& a, const GfxModeDesc& b) {
    return a.width != b.width ? a.width < b.width : a.height < b.height;
  });
  for (const GfxModeDesc& s : sizes) {
    for (int32_t depth : {16, 32}) driver->modes.push_back({s.width, s.height, depth});
  }
  drivers.push_back(std::move(driver));
}

int32_t gxRuntime::countGraphicsDrivers() {
  if (!enumAll) {
    enumAll = true;
    enumerateDrivers();
  }
  return int32_t(drivers.size());
}

void gxRuntime::graphicsDriverInfo(int32_t driver, std::string* name, bool* has3d) {
  *name = "";
  *has3d = false;
  if (driver < 0 || size_t(driver) >= drivers.size()) return;
  *name = drivers[size_t(driver)]->name;
  *has3d = drivers[size_t(driver)]->renderDepths != 0;
}

int32_t gxRuntime::countGraphicsModes(int32_t driver) {
  if (driver < 0 || size_t(driver) >= drivers.size()) return 0;
  return int32_t(drivers[size_t(driver)]->modes.size());
}

void gxRuntime::graphicsModeInfo(int32_t driver, int32_t mode, int32_t* w, int32_t* h, int32_t* d,
                                 bool* has3d) {
  *w = *h = *d = 0;
  *has3d = false;
  if (driver < 0 || size_t(driver) >= drivers.size()) return;
  const GfxDriver& drv = *drivers[size_t(driver)];
  if (mode < 0 || size_t(mode) >= drv.modes.size()) return;
  const GfxModeDesc& m = drv.modes[size_t(mode)];
  *w = m.width;
  *h = m.height;
  *d = m.depth;
  *has3d = (drv.renderDepths & renderBit(m.depth)) != 0;
}

void gxRuntime::windowedModeInfo(bool* has3d) {
  *has3d = !drivers.empty() &&
           (drivers[0]->renderDepths & renderBit(int32_t(desktop_format.bitCount))) != 0;
}

gxGraphics* gxRuntime::openGraphics(int32_t width, int32_t height, int32_t depth, int32_t driver,
                                    int32_t flags) {
  if (graphics) return nullptr;
  const bool windowed = flags & GFXMODE_WINDOWED;
  const bool is3d = flags & GFXMODE_3D;
  if (drivers.empty()) return nullptr;
  if (!windowed && (driver < 0 || size_t(driver) >= drivers.size())) return nullptr;
  busy = true;
  currDriver = drivers[windowed ? 0 : size_t(driver)].get();

  if (windowed) {
    graphics = openWindowed(width, height, is3d);
    if (graphics) {
      const bool scaled = flags & GFXMODE_SCALED;
      // The scaled window keeps the size of the window it replaces.
      int32_t w = width, h = height;
      if (scaled && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN))
        SDL_GetWindowSize(window, &w, &h);
      gfx_mode = scaled ? GFX_SCALED_WINDOW : GFX_WINDOW;
      SDL_SetWindowBordered(window, SDL_TRUE);
      SDL_SetWindowResizable(window, scaled ? SDL_TRUE : SDL_FALSE);
      SDL_SetWindowSize(window, w, h);
      int32_t x = (desktop_width - w) / 2, y = (desktop_height - h) / 2;
      SDL_SetWindowPosition(window, x, y < 0 ? 0 : y);
      SDL_ShowWindow(window);
      last_painted.store(0);
      repaint_check.start(graphics->getFrontCanvas());
    }
  } else {
    SDL_GetWindowPosition(window, &savedRect.x, &savedRect.y);
    SDL_GetWindowSize(window, &savedRect.w, &savedRect.h);
    savedStyle = SDL_GetWindowFlags(window);
    SDL_ShowWindow(window);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(SDL_DISABLE);
    graphics = openExclusive(width, height, depth, is3d);
    if (graphics) {
      gfx_mode = GFX_FULLSCREEN;
      last_painted.store(0);
      repaint_check.start(graphics->getFrontCanvas());
      SDL_WarpMouseInWindow(window, 0, 0);
      if (input) {
        if (useDirectInput) useDirectInput = input->acquire();
        input->reset();
      }
    } else {
      SDL_ShowCursor(SDL_ENABLE);
      SDL_SetWindowFullscreen(window, 0);
      SDL_SetWindowSize(window, savedRect.w, savedRect.h);
      SDL_SetWindowPosition(window, savedRect.x, savedRect.y);
      if (!(savedStyle & SDL_WINDOW_SHOWN)) SDL_HideWindow(window);
    }
  }
  if (!graphics) currDriver = nullptr;
  dropModeChangeEvents();
  busy = false;
  if (graphics) paint();
  return graphics;
}

gxGraphics* gxRuntime::openWindowed(int32_t width, int32_t height, bool is3d) {
  // One surface, in the desktop's format, serves as front and back buffer.
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = width;
  d.height = height;
  d.format = desktop_format;
  d.caps = CAPS_OFFSCREENPLAIN | (is3d ? CAPS_3DDEVICE : 0);
  gxSurface* surface = gxSurface::create(d);
  if (!surface) return nullptr;
  surface->addRef();
  return new gxGraphics(this, surface, surface, is3d);
}

int32_t gxRuntime::chooseDisplayDepth(int32_t depth, bool is3d) {
  if (depth) return depth == 16 || depth == 24 || depth == 32 ? depth : 0;
  if (is3d) {
    for (int32_t d : {32, 24, 16})
      if (currDriver->renderDepths & renderBit(d)) return d;
    return 0;
  }
  // Every depth of the virtual display offers every blit capability, so the
  // first one tried (16 bits) scores best.
  return 16;
}

gxGraphics* gxRuntime::openExclusive(int32_t width, int32_t height, int32_t depth, bool is3d) {
  int32_t d = chooseDisplayDepth(depth, is3d);
  if (!d) return nullptr;
  SurfaceDesc desc;
  desc.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT | SD_BACKBUFFERCOUNT;
  desc.width = width;
  desc.height = height;
  desc.backBufferCount = 1;
  desc.format = displayFormatForDepth(d);
  desc.caps = CAPS_PRIMARYSURFACE | CAPS_FLIP | CAPS_COMPLEX | (is3d ? CAPS_3DDEVICE : 0);
  gxSurface* primary = gxSurface::create(desc);
  if (!primary) return nullptr;
  gxSurface* back = primary->attached(CAPS_BACKBUFFER);
  back->addRef();
  return new gxGraphics(this, primary, back, is3d);
}

void gxRuntime::closeGraphics(gxGraphics* g) {
  if (!g || g != graphics) return;
  busy = true;
  if (input) {
    if (gfx_mode == GFX_FULLSCREEN && useDirectInput) input->unacquire();
    input->reset();
  }
  repaint_check.stop();
  delete graphics;
  graphics = nullptr;
  presenterShutdown();
  if (gfx_mode == GFX_FULLSCREEN) {
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowResizable(window, (savedStyle & SDL_WINDOW_RESIZABLE) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(window, savedRect.w, savedRect.h);
    SDL_SetWindowPosition(window, savedRect.x, savedRect.y);
  }
  currDriver = nullptr;
  gfx_mode = GFX_NONE;
  dropModeChangeEvents();
  busy = false;
}

void gxRuntime::flip(bool vwait) {
  if (!graphics) return;
  if (gfx_mode != GFX_FULLSCREEN) {
    if (vwait) graphics->vwait();
    gxCanvas* front = graphics->getFrontCanvas();
    front->setModified(graphics->getBackCanvas()->getModified());
    if (front->getModified() != last_painted.load()) {
      last_painted.store(front->getModified());
      paint();
    }
    return;
  }
  if (vwait) {
    // Start outside a blank, then flip at the start of the next one.
    while (inVerticalBlank()) SDL_Delay(0);
    waitForVerticalBlank();
  }
  gxSurface* front = graphics->getFrontCanvas()->getSurface();
  if (!front->flip()) {
    // The only refusal: a buffer is locked (surface busy).
    const uint32_t SURFACE_BUSY = 0x887601AE;
    debugLog(("Flip Failed! Return code:" + intToText(int32_t(SURFACE_BUSY & 0x7FFF))).c_str());
    return;
  }
  paint();
}

void gxRuntime::paint() {
  if (!graphics || gfx_mode == GFX_NONE) return;
  presentSurface(window, graphics->getFrontCanvas()->getSurface(), scaleForMode());
}

void gxRuntime::backupGraphics() {
  if (graphics) graphics->backup();
}

void gxRuntime::restoreGraphics() {
  if (graphics) graphics->restore();
  paint();
}

bool gxRuntime::graphicsView(GraphicsView* view) {
  if (!graphics) return false;
  view->width = graphics->getWidth();
  view->height = graphics->getHeight();
  int32_t ww, wh;
  SDL_GetWindowSize(window, &ww, &wh);
  SDL_Rect area = presentArea(view->width, view->height, ww, wh, scaleForMode());
  view->viewX = area.x;
  view->viewY = area.y;
  view->viewWidth = area.w;
  view->viewHeight = area.h;
  return true;
}

bool gxRuntime::graphicsPoint(int32_t wx, int32_t wy, int32_t* x, int32_t* y) {
  GraphicsView view;
  if (!graphicsView(&view)) return false;
  windowToGraphics(wx, wy, view, x, y);
  return true;
}
