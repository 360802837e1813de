/*
 * Decides whether a real display can be reached and, if so, shows SDL message boxes; every message
 * goes to standard error first, so headless runs lose nothing.
 */
#include "platform/runtime/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool headlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
}  // namespace

bool displayAvailable() {
  // Once video is up, the driver SDL chose decides; before that, a requested headless driver or no
  // X11 or Wayland display variable means no display.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return !headlessDriver(SDL_GetCurrentVideoDriver());
  if (headlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void showMessageBox(const char* title, const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  if (displayAvailable()) SDL_ShowSimpleMessageBox(0, title, text, nullptr);
}

bool askOkCancel(const char* title, const char* text) {
  std::fprintf(stderr, "%s\n", text);
  if (!displayAvailable()) return true;
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_WARNING;
  box.title = title;
  box.message = text;
  box.numbuttons = 2;
  box.buttons = buttons;
  int answer = 0;
  // A box that cannot be shown counts as OK, as headless does.
  if (SDL_ShowMessageBox(&box, &answer) != 0) return true;
  return answer == 1;
}
