/*
 * Opens movies through the graphics object, registers them under HK_MOVIE handles, and draws,
 * queries and closes them. Every command after OpenMovie resolves its handle through checkMovie.
 */
#include "commands/graphics/movie_commands.h"

#include <string>

#include "commands/graphics/graphics_state.h"
#include "core/commands/system_commands.h"
#include "core/runtime/handle_check.h"
#include "core/runtime/thunk.h"
#include "core/util/handles.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/gxmovie.h"

namespace {

// Looked up in every mode, so an id that names no movie never reaches memory.
gxMovie* checkMovie(int32_t handle) {
  return checkedHandle<gxMovie>(handle, handleMask(HK_MOVIE), "Movie does not exist");
}

}  // namespace

int32_t OpenMovie(qnStr* file) {
  std::string name = takeText(file);
  gxMovie* movie = gx_graphics->openMovie(name);
  // A movie that cannot be opened gives 0, not an error.
  return movie ? handOut(movie->handleId, HK_MOVIE, movie) : 0;
}

int32_t DrawMovie(int32_t movie, int32_t x, int32_t y, int32_t w, int32_t h) {
  gxMovie* m = checkMovie(movie);
  // The default of -1 for w or h takes the movie's own size.
  if (w < 0) w = m->getWidth();
  if (h < 0) h = m->getHeight();
  // The result of drawing onto curr_buffer is kept and returned as the playing state after
  // pumpCheck runs.
  bool playing = m->draw(curr_buffer, x, y, w, h);
  pumpCheck();
  return playing;
}

int32_t MovieWidth(int32_t movie) { return checkMovie(movie)->getWidth(); }
int32_t MovieHeight(int32_t movie) { return checkMovie(movie)->getHeight(); }
int32_t MoviePlaying(int32_t movie) { return checkMovie(movie)->isPlaying(); }

// Closed through gx_graphics, which opened it.
void CloseMovie(int32_t movie) { gx_graphics->closeMovie(checkMovie(movie)); }

void link_movie_commands(LinkCallback link) {
  link("%OpenMovie$file", handler<OpenMovie>());
  link("%DrawMovie%movie%x=0%y=0%w=-1%h=-1", handler<DrawMovie>());
  link("%MovieWidth%movie", handler<MovieWidth>());
  link("%MovieHeight%movie", handler<MovieHeight>());
  link("%MoviePlaying%movie", handler<MoviePlaying>());
  link("CloseMovie%movie", handler<CloseMovie>());
}
