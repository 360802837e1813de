/*
 * Runs the single platform runtime. openRuntime starts SDL video, falling back to headless
 * drivers, and creates a hidden 1×1 window and the one gxRuntime; closeRuntime tears them down.
 * The run state (gfx_mode, suspended, running, debugger) is file-level and shared by the pump and
 * the handlers. asyncStop, asyncRun and asyncEnd post user events of runtimeEventType. idle and
 * delay take events, giving these to handleRuntimeEvent first and everything else to handleEvent.
 * In full screen, stop and run minimise or restore the window and the focus events that follow do
 * the work; otherwise forceSuspend and forceResume act at once.
 */
#include "platform/runtime/gxruntime.h"

#include <cstdlib>
#include <cstring>

#include "core/runtime/debugger.h"
#include "core/util/float_int.h"
#include "platform/audio/gxaudio.h"
#include "platform/input/gxinput.h"
#include "platform/input/input_backend.h"
#include "platform/input/keycodes.h"
#include "platform/input/mouse_mapping.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/exec_file.h"
#include "platform/runtime/gxfilesystem.h"
#include "platform/runtime/gxtimer.h"
#include "platform/runtime/message_box.h"
#include "platform/runtime/system_properties.h"

int gfx_mode = GFX_NONE;

namespace {
// Non-null while a runtime is open; openRuntime refuses a second one.
gxRuntime* runtime_instance = nullptr;
Debugger* debugger = nullptr;  // cleared when the end event is taken
bool suspended = false;
// Cleared when RT_END is handled; idle and delay hand it back so the program knows to end.
bool running = false;

// The next waiting event without blocking. SDL's poll stops at a marker it
// puts behind the events it has pumped, so events pushed while those were
// handled (the end request of a close, say) would wait for the next pump.
bool takeEvent(SDL_Event& e) {
  if (SDL_PollEvent(&e)) return true;
  // SDL_PeepEvents with SDL_GETEVENT removes one waiting event of any type without pumping again.
  return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool startVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Frames are composed in memory and copied to the window: SDL's plain
  // window framebuffer serves. Left to choose, SDL would open a GL test
  // context (a fifth of a second) to decide on a texture framebuffer.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  // No display: run headless rather than not at all.
  for (const char* driver : {"offscreen", "dummy"}) {
    // Overwrites any SDL_VIDEODRIVER already set, and the variable stays set afterwards.
    setenv("SDL_VIDEODRIVER", driver, 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}
}  // namespace

uint32_t runtimeEventType() {
  static uint32_t type = SDL_RegisterEvents(1);
  return type;
}

bool runtimeHasDisplay() { return displayAvailable(); }

gxRuntime* openRuntime(void* instance, const std::string& cmd_line, Debugger* d) {
  if (runtime_instance) return nullptr;
  if (!startVideo()) return nullptr;
  // Registers the event type as soon as video is up.
  runtimeEventType();
  // Invisible until graphics are opened.
  SDL_Window* window = SDL_CreateWindow(" ", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (!window) {
    // Undoes startVideo's initialisation so that a later openRuntime starts again.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  debugger = d;
  // These globals outlive a closed runtime, so each new run starts from a known state.
  gfx_mode = GFX_NONE;
  suspended = false;
  running = true;
  runtime_instance = new gxRuntime(instance, window, cmd_line);
  return runtime_instance;
}

void closeRuntime(gxRuntime* rt) {
  if (!rt || rt != runtime_instance) return;
  gxRuntime::freeDllCache();
  delete rt;
  runtime_instance = nullptr;
  // Comes after the delete because the destructor still destroys the window.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

gxRuntime::gxRuntime(void* instance, SDL_Window* w, const std::string& cmd_line)
    : window(w), hinstance(instance), cmdLine(cmd_line), askClose(askOkCancel) {
  enumerateDrivers();
}

gxRuntime::~gxRuntime() {
  // Audio, graphics and input go through their own close methods; the window is destroyed last.
  for (gxTimer* t : timers) delete t;
  if (audio) closeAudio(audio);
  if (graphics) closeGraphics(graphics);
  if (input) closeInput(input);
  SDL_DestroyWindow(window);
}

void gxRuntime::post(uint32_t which) {
  SDL_Event e{};
  e.type = runtimeEventType();
  e.user.code = int32_t(which);
  SDL_PushEvent(&e);
}

void gxRuntime::asyncStop() { post(RT_STOP); }
void gxRuntime::asyncRun() { post(RT_RUN); }
void gxRuntime::asyncEnd() { post(RT_END); }

bool gxRuntime::handleRuntimeEvent(const SDL_Event& e) {
  if (e.type != runtimeEventType()) return false;
  switch (e.user.code) {
    case RT_STOP:
      // A stop while already suspended, or a run while running, is ignored.
      if (suspended) break;
      if (gfx_mode == GFX_FULLSCREEN && runtimeHasDisplay()) {
        SDL_MinimizeWindow(window);  // the focus loss that follows suspends
      } else {
        forceSuspend();
      }
      break;
    case RT_RUN:
      if (!suspended) break;
      if (gfx_mode == GFX_FULLSCREEN && runtimeHasDisplay()) {
        SDL_RestoreWindow(window);  // the focus gain that follows resumes
        SDL_RaiseWindow(window);
      } else {
        forceResume();
      }
      break;
    case RT_END:
      // With the debugger cleared, later reports, errors included, go nowhere and runtimeError
      // returns early.
      debugger = nullptr;
      running = false;
      break;
    case RT_PAINT:
      // No painting while busy, that is midway through a suspend or resume.
      if (!busy) paint();
      break;
  }
  // Every event of this type is consumed, whatever its code, so none reaches handleEvent.
  return true;
}

bool gxRuntime::idle() {
  for (;;) {
    SDL_Event e;
    // While suspended and still running, the pump blocks until an event arrives. Once running is
    // cleared, it only drains what is waiting and returns.
    if (suspended && running) {
      if (!SDL_WaitEvent(&e)) return running;
    } else if (!takeEvent(e)) {
      return running;
    }
    if (!handleRuntimeEvent(e)) handleEvent(e);
  }
}

bool gxRuntime::delay(int32_t ms) {
  // The deadline is fixed on entry and keeps running while suspended, so a delay that outlasts a
  // suspension returns once the waiting events are drained. A negative ms is already past on
  // entry.
  int64_t deadline = int64_t(monotonicMilliseconds()) + ms;
  for (;;) {
    SDL_Event e;
    if (suspended && running) {
      if (SDL_WaitEvent(&e) && !handleRuntimeEvent(e)) handleEvent(e);
      continue;
    }
    if (takeEvent(e)) {
      if (!handleRuntimeEvent(e)) handleEvent(e);
      continue;
    }
    // An end, even one that arrives while suspended, makes delay return false instead of waiting
    // out the time.
    if (!running) return false;
    int64_t remaining = deadline - int64_t(monotonicMilliseconds());
    if (remaining <= 0) return true;
    // Sleeps at most 100 ms at a time so events such as an end are seen promptly: a 250 ms delay
    // sleeps 100, 100, then 50.
    sleepMilliseconds(uint32_t(remaining < 100 ? remaining : 100));
  }
}

void gxRuntime::forceSuspend() {
  // While busy, handleEvent drops every event and RT_PAINT skips painting.
  busy = true;
  if (gfx_mode == GFX_FULLSCREEN) backupGraphics();
  if (input) {
    if (gfx_mode == GFX_FULLSCREEN && useDirectInput) input->unacquire();
    // Input is reset so that no key or button stays down across the suspension.
    input->reset();
  }
  suspended = true;
  busy = false;
  // The cursor is shown for the desktop while suspended and hidden again when resumed.
  if (gfx_mode == GFX_FULLSCREEN) SDL_ShowCursor(SDL_ENABLE);
  if (debugger) debugger->onStop();
}

void gxRuntime::forceResume() {
  if (gfx_mode == GFX_FULLSCREEN) SDL_ShowCursor(SDL_DISABLE);
  busy = true;
  if (input) {
    // acquire can fail; its result becomes useDirectInput, and on failure input falls back to the
    // window feed.
    if (gfx_mode == GFX_FULLSCREEN && useDirectInput) useDirectInput = input->acquire();
    input->reset();
  }
  if (gfx_mode == GFX_FULLSCREEN) restoreGraphics();
  suspended = false;
  busy = false;
  if (debugger) debugger->onRun();
}

void gxRuntime::suspend() {
  if (suspended) return;
  // The same route as RT_STOP, taken synchronously.
  if (gfx_mode == GFX_FULLSCREEN && runtimeHasDisplay()) {
    SDL_MinimizeWindow(window);
  } else {
    forceSuspend();
  }
}

void gxRuntime::debugStmt(int32_t a, int32_t b) {
  if (debugger) debugger->onStatement(a, b);
}
void gxRuntime::debugEnter(int32_t a, int32_t b, int32_t c) {
  if (debugger) debugger->onEnter(a, b, c);
}
void gxRuntime::debugLeave() {
  if (debugger) debugger->onLeave();
}
void gxRuntime::debugLog(const char* text) {
  if (debugger) debugger->onLog(text);
}

void gxRuntime::runtimeError(const char* text) {
  Debugger* d = debugger;
  if (!d) return;
  // The end is posted and the program suspended before the message is shown; the end takes effect
  // when the pump next runs.
  asyncEnd();
  suspend();
  d->onMessage(text, true);
}

int32_t gxRuntime::runtimeInfo(const char* text) {
  Debugger* d = debugger;
  if (!d) return 0;
  asyncEnd();
  suspend();
  // The debugger's answer; 0 when there is no debugger.
  return d->onMessage(text, false);
}

void gxRuntime::setTitle(const std::string& title, const std::string& prompt) {
  appTitle = title;
  closePrompt = prompt;
  SDL_SetWindowTitle(window, title.c_str());
}

void gxRuntime::setPointerVisible(bool visible) {
  if (pointerVisible == visible) return;
  pointerVisible = visible;
  // In full screen only the flag is stored; the cursor there follows suspend and resume.
  if (gfx_mode != GFX_FULLSCREEN) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

gxAudio* gxRuntime::openAudio(int32_t) {
  // A second open returns null and leaves the first one in place.
  if (audio) return nullptr;
  audio = gxAudio::open(this);
  return audio;
}

void gxRuntime::closeAudio(gxAudio* a) {
  if (!a || a != audio) return;
  delete audio;
  audio = nullptr;
}

gxInput* gxRuntime::openInput(int32_t) {
  if (input) return nullptr;
  InputBackend* backend = input_backend_factory(window);
  if (!backend) {
    // When a debugger is attached, runtimeInfo also ends the run.
    runtimeInfo("Create DirectInput failed");
    return nullptr;
  }
  input = new gxInput(this, backend);
  if (gfx_mode == GFX_FULLSCREEN && useDirectInput) useDirectInput = input->acquire();
  input->reset();
  return input;
}

void gxRuntime::closeInput(gxInput* i) {
  if (!i || i != input) return;
  if (gfx_mode == GFX_FULLSCREEN && useDirectInput) input->unacquire();
  input->reset();
  delete input;
  input = nullptr;
}

void gxRuntime::enableDirectInput(bool enable) {
  // Remembers whether the devices were acquired before the change, so that disabling unacquires
  // only when they were.
  bool in_use = gfx_mode == GFX_FULLSCREEN && useDirectInput;
  useDirectInput = enable;
  if (!input) return;
  if (gfx_mode == GFX_FULLSCREEN) {
    if (enable)
      useDirectInput = input->acquire();
    else if (in_use)
      input->unacquire();
  }
  input->reset();
}

void gxRuntime::moveMouse(int32_t x, int32_t y) {
  GraphicsView view;
  if (!graphicsView(&view)) return;
  if (gfx_mode == GFX_FULLSCREEN && useDirectInput) return;
  int32_t window_x, window_y;
  graphicsToWindow(x, y, view, &window_x, &window_y);
  SDL_WarpMouseInWindow(window, window_x, window_y);
}

gxFileSystem* gxRuntime::openFileSystem(int32_t) {
  if (fileSystem) return nullptr;
  fileSystem = new gxFileSystem();
  return fileSystem;
}

void gxRuntime::closeFileSystem(gxFileSystem* f) {
  if (!f || f != fileSystem) return;
  delete fileSystem;
  fileSystem = nullptr;
}

gxTimer* gxRuntime::createTimer(int32_t hertz) {
  gxTimer* t = gxTimer::create(hertz);
  // Kept so the destructor frees any timer still alive; freeTimer ignores timers not in the set.
  if (t) timers.insert(t);
  return t;
}

void gxRuntime::freeTimer(gxTimer* t) {
  if (!timers.erase(t)) return;
  delete t;
}

std::string gxRuntime::systemProperty(const std::string& key) { return ::systemProperty(this, key); }

bool gxRuntime::execute(const std::string& command) {
  if (command.empty()) return false;
  return startFile(splitExecCommand(command));
}

void gxRuntime::closeRequest() {
  // With an empty prompt the close goes ahead unasked; a cancel leaves the run going.
  if (!closePrompt.empty() && !askClose(appTitle.c_str(), closePrompt.c_str())) return;
  asyncEnd();
}

void gxRuntime::handleEvent(const SDL_Event& e) {
  // While busy every event is dropped, input included.
  if (busy) return;
  switch (e.type) {
    case SDL_QUIT:
      closeRequest();
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closeRequest();
          return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          paint();
          return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (gfx_mode == GFX_FULLSCREEN) {
            // Focus loss in full screen suspends the program; this is how a minimise from RT_STOP
            // or suspend completes.
            if (!suspended) forceSuspend();
          } else if (input) {
            // In a window, focus changes only reset input so that no keys stay held.
            input->reset();
          }
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (gfx_mode == GFX_FULLSCREEN) {
            if (suspended) forceResume();
          } else if (input) {
            input->reset();
          }
          return;
      }
      // Other window events are not passed to input.
      return;
    case SDL_KEYUP:
      // Alt+Tab switches away; Alt+Escape is swallowed. Neither reaches the keyboard.
      if (e.key.keysym.mod & KMOD_ALT) {
        if (e.key.keysym.scancode == SDL_SCANCODE_TAB) {
          if (gfx_mode == GFX_FULLSCREEN && !suspended) forceSuspend();
          return;
        }
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) return;
      }
      // Other key releases go on to input.
      break;
  }
  // Input gets nothing while suspended.
  if (input && !suspended) feedInput(e);
}

void gxRuntime::feedInput(const SDL_Event& e) {
  if (gfx_mode == GFX_FULLSCREEN && useDirectInput) {
    // The devices are read directly; what they need of this event is their own copy.
    useDirectInput = input->acquire();
    if (useDirectInput)
      input->directEvent(e);
    else
      input->reset();  // back on the window feed: nothing stays down from before
    return;
  }
  switch (e.type) {
    case SDL_KEYDOWN: {
      // Key repeats are dropped, so only the first press counts.
      if (e.key.repeat) return;
      // Scancodes without a key code give 0 and are ignored.
      int key = keyCodeFromScancode(e.key.keysym.scancode);
      if (key) input->wmKeyDown(key);
      return;
    }
    case SDL_KEYUP: {
      int key = keyCodeFromScancode(e.key.keysym.scancode);
      if (key) input->wmKeyUp(key);
      return;
    }
    case SDL_MOUSEMOTION: {
      int32_t x, y;
      if (graphicsPoint(e.motion.x, e.motion.y, &x, &y)) input->wmMouseMove(x, y);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Left maps to 1, right to 2 and middle to 3; other buttons are ignored.
      int button = e.button.button == SDL_BUTTON_LEFT    ? 1
                   : e.button.button == SDL_BUTTON_RIGHT ? 2
                   : e.button.button == SDL_BUTTON_MIDDLE ? 3
                                                          : 0;
      if (!button) return;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        input->wmMouseDown(button);
        // The mouse is captured while any of these buttons is held, so a release outside the
        // window still arrives.
        SDL_CaptureMouse(SDL_TRUE);
      } else {
        input->wmMouseUp(button);
        uint32_t held = SDL_GetMouseState(nullptr, nullptr) &
                        (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK);
        if (!held) SDL_CaptureMouse(SDL_FALSE);
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      // Fractions of a notch (smooth wheels, touchpads) count as fractions of 120.
      float notches = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : float(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // One notch is 120: preciseY 0.5 gives 60, and y = -1 gives -120; a flipped wheel reverses
      // the sign.
      input->wmMouseWheel(truncToInt(notches * 120.0f));
      return;
    }
  }
}
