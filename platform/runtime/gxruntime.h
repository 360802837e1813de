// The platform runtime object: one per run. Owns the application window and
// its event pump, suspends and resumes the program, forwards reports to the
// debugger and creates the platform sub-objects.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <set>
#include <memory>
#include <string>
#include <vector>

struct Debugger;
struct GraphicsView;
class gxAudio;
class gxInput;
class gxGraphics;
class gxFileSystem;
class gxTimer;

// A display mode a driver offers.
struct GfxModeDesc {
  int32_t width, height, depth;
};

// A graphics driver: its display modes and the depths its 3D device renders
// at (DRIVER_RENDER_16/24/32; 0 when it has no 3D device).
struct GfxDriver {
  std::string name;
  std::vector<GfxModeDesc> modes;
  uint32_t renderDepths = 0;
};
enum : uint32_t { DRIVER_RENDER_32 = 0x100, DRIVER_RENDER_24 = 0x200, DRIVER_RENDER_16 = 0x400 };

// Flags of openGraphics.
enum : int32_t { GFXMODE_WINDOWED = 1, GFXMODE_SCALED = 2, GFXMODE_3D = 4 };

// The graphics mode of the run.
enum GfxMode { GFX_NONE = 0, GFX_SCALED_WINDOW = 1, GFX_WINDOW = 2, GFX_FULLSCREEN = 3 };
extern int gfx_mode;

class gxRuntime {
 public:
  SDL_Window* window = nullptr;
  void* hinstance = nullptr;
  gxAudio* audio = nullptr;
  gxInput* input = nullptr;
  gxGraphics* graphics = nullptr;
  gxFileSystem* fileSystem = nullptr;
  SDL_Rect savedRect{};     // the window before full screen
  uint32_t savedStyle = 0;  // its SDL window flags then
  std::string cmdLine;
  bool pointerVisible = true;
  std::string appTitle;
  std::string closePrompt;
  bool enumAll = false;
  std::vector<std::unique_ptr<GfxDriver>> drivers;
  GfxDriver* currDriver = nullptr;
  int32_t useDirectInput = 0;
  bool busy = false;  // the runtime changes its own state: events get no handling

  // The message pump: handles every waiting event; false once the program
  // has been told to end. Blocks while the program is suspended.
  bool idle();
  // The pump with sleeping until the time has passed; false if ended.
  bool delay(int32_t milliseconds);

  // Callable from any thread: they only post events.
  void asyncStop();
  void asyncRun();
  void asyncEnd();

  void suspend();
  void debugStmt(int32_t a, int32_t b);
  void debugEnter(int32_t a, int32_t b, int32_t c);
  void debugLeave();
  void debugLog(const char* text);
  void runtimeError(const char* text);
  int32_t runtimeInfo(const char* text);

  std::string commandLine() const { return cmdLine; }
  void setTitle(const std::string& title, const std::string& prompt);
  void setPointerVisible(bool visible);

  gxAudio* openAudio(int32_t flags);
  void closeAudio(gxAudio* a);
  gxInput* openInput(int32_t flags);
  void closeInput(gxInput* i);
  gxFileSystem* openFileSystem(int32_t flags);
  void closeFileSystem(gxFileSystem* f);

  // Timers live until freed or until the runtime closes.
  gxTimer* createTimer(int32_t hertz);
  void freeTimer(gxTimer* timer);
  std::string systemProperty(const std::string& key);
  // ExecFile: starts a program or opens a document; false when nothing started.
  bool execute(const std::string& command);
  // Calls the procedure of a shared library, both looked up by name once and
  // kept until the runtime closes: int32_t procedure(void* in, int32_t
  // in_size, void* out, int32_t out_size). 0 when either is missing.
  int32_t callDll(const std::string& library, const std::string& procedure, void* in,
                  int32_t in_size, void* out, int32_t out_size);
  // Whether full-screen keyboard and mouse read the devices directly.
  void enableDirectInput(bool enable);
  // Puts the system cursor on a graphics pixel (not while the devices are
  // read directly in full screen).
  void moveMouse(int32_t x, int32_t y);

  // Display side, see gxruntime_graphics.cpp. Driver and mode indices
  // count from 0.
  int32_t countGraphicsDrivers();
  void graphicsDriverInfo(int32_t driver, std::string* name, bool* has3d);
  int32_t countGraphicsModes(int32_t driver);
  void graphicsModeInfo(int32_t driver, int32_t mode, int32_t* width, int32_t* height,
                        int32_t* depth, bool* has3d);
  void windowedModeInfo(bool* has3d);
  // Null when graphics are open or the mode cannot be set.
  gxGraphics* openGraphics(int32_t width, int32_t height, int32_t depth, int32_t driver,
                           int32_t flags);
  void closeGraphics(gxGraphics* g);
  // Presents a frame: the back buffer in full screen, the window otherwise.
  void flip(bool vwait);
  // Shows the front buffer in the window.
  void paint();
  void backupGraphics();
  void restoreGraphics();
  // Window position to graphics pixels (scaled and clamped); false without graphics.
  bool graphicsPoint(int32_t window_x, int32_t window_y, int32_t* x, int32_t* y);
  // The graphics' size and where they appear in the window; false without graphics.
  bool graphicsView(GraphicsView* view);

  // Handles one event as the window's message handler would.
  void handleEvent(const SDL_Event& event);

  // The close prompt's question; replaceable so tests can answer it.
  bool (*askClose)(const char* title, const char* text);

 private:
  friend gxRuntime* openRuntime(void*, const std::string&, Debugger*);
  friend void closeRuntime(gxRuntime*);
  gxRuntime(void* instance, SDL_Window* window, const std::string& cmd_line);
  ~gxRuntime();

  // Unloads every library that callDll loaded (gxruntime_dll.cpp).
  static void freeDllCache();

  void forceSuspend();
  void forceResume();
  void closeRequest();
  void feedInput(const SDL_Event& event);
  bool handleRuntimeEvent(const SDL_Event& event);
  void post(uint32_t which);

  std::set<gxTimer*> timers;
  void enumerateDrivers();
  gxGraphics* openWindowed(int32_t width, int32_t height, bool is3d);
  gxGraphics* openExclusive(int32_t width, int32_t height, int32_t depth, bool is3d);
  int32_t chooseDisplayDepth(int32_t depth, bool is3d);
};

// Null when a runtime is already open or the window cannot be made.
gxRuntime* openRuntime(void* instance, const std::string& cmd_line, Debugger* debugger);
void closeRuntime(gxRuntime* runtime);

// The runtime's own events (window messages 0x401 to 0x403 on the original).
enum RuntimeEvent : int32_t { RT_STOP = 0x401, RT_RUN = 0x402, RT_END = 0x403 };
// Posted by the repaint check: the front buffer changed, repaint the window.
constexpr int32_t RT_PAINT = 0x404;
// SDL event type carrying them in `user.code`.
uint32_t runtimeEventType();
// True when the real display is present (not an offscreen or dummy driver).
bool runtimeHasDisplay();
