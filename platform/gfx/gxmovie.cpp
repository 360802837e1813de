/*
 * Plays a movie by converting each due frame into a video-sized canvas and stretching that canvas
 * onto the destination on each draw. openMovie attaches sound when the decoder has it and an
 * output is set, and requires the first frame to decode. It then registers the movie, so
 * closeMovie or the graphics object's destructor deletes it.
 */
#include "platform/gfx/gxmovie.h"

#include "core/util/handles.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/movie_decoder.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/path_resolver.h"

gxMovie::gxMovie(gxGraphics* g, std::unique_ptr<MovieDecoder> d, gxCanvas* c)
    : width(d->width()),
      height(d->height()),
      graphics(g),
      canvas(c),
      decoder(std::move(d)),
      startMs(monotonicMilliseconds()) {
  showFrame();
}

gxMovie::~gxMovie() {
  decoder.reset();
  graphics->freeCanvas(canvas);
  handleRelease(handleId);
}

void gxMovie::showFrame() {
  // If the canvas cannot be locked the frame is skipped, and the canvas keeps the previous frame.
  if (!canvas->lock()) return;
  decoder->convertFrame(canvas->lockBits, canvas->lockPitch, canvas->getSurface()->format());
  canvas->unlock();
  canvas->damage(gxRect{0, 0, width, height});
}

bool gxMovie::draw(gxCanvas* dest, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!playing) return false;
  // The difference is taken modulo 2^32 to match the 32-bit startMs, so elapsed time survives
  // counter wraparound: start 0xFFFFFF00 and now 0x100 give 512.
  const int64_t now = int64_t(uint32_t(monotonicMilliseconds() - startMs));
  switch (decoder->advanceTo(now)) {
    case MovieDecoder::Step::ENDED:
      // Nothing sets playing back to true, so later draws return false at once.
      playing = false;
      return false;
    case MovieDecoder::Step::NEW_FRAME:
      showFrame();
      break;
    case MovieDecoder::Step::SAME_FRAME:
      break;
  }
  graphics->copy(dest, x, y, w, h, canvas, 0, 0, width, height);
  return true;
}

gxMovie* gxGraphics::openMovie(const std::string& name) {
  std::unique_ptr<MovieDecoder> decoder = MovieDecoder::open(resolveForReading(name));
  if (!decoder) return nullptr;
  if (decoder->hasSound() && movieSound) decoder->setSound(movieSound());
  // A movie whose first frame cannot be decoded is no movie.
  if (decoder->advanceTo(0) != MovieDecoder::Step::NEW_FRAME) return nullptr;
  gxCanvas* canvas = createCanvas(decoder->width(), decoder->height(), 0);
  if (!canvas) return nullptr;
  gxMovie* movie = new gxMovie(this, std::move(decoder), canvas);
  addMovie(movie);
  return movie;
}
