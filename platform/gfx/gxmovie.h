// A movie playing into a canvas of its own: the frame due at each draw is
// decoded into the canvas, which is then stretched onto the destination.
// The movie's time runs from its opening; its sound, if any, goes to the
// graphics object's movie sound output.
#pragma once
#include <cstdint>
#include <memory>

class gxGraphics;
class gxCanvas;
class MovieDecoder;

class gxMovie {
 public:
  // Takes a decoder whose first frame is current and shows it in the
  // canvas (video-sized, owned through the graphics object) at once.
  gxMovie(gxGraphics* graphics, std::unique_ptr<MovieDecoder> decoder, gxCanvas* canvas);
  ~gxMovie();
  gxMovie(const gxMovie&) = delete;
  gxMovie& operator=(const gxMovie&) = delete;

  int32_t handleId = 0;

  // Draws the frame due now stretched to (x, y, w, h) of the destination's
  // surface (neither its origin nor its viewport applies; a rectangle that
  // leaves the surface draws nothing). True while the movie plays; false
  // once it has ended, for good.
  bool draw(gxCanvas* dest, int32_t x, int32_t y, int32_t w, int32_t h);
  int32_t getWidth() const { return width; }
  int32_t getHeight() const { return height; }
  bool isPlaying() const { return playing; }
  gxCanvas* getCanvas() const { return canvas; }

 private:
  void showFrame();

  bool playing = true;
  int32_t width, height;
  gxGraphics* graphics;
  gxCanvas* canvas;
  std::unique_ptr<MovieDecoder> decoder;
  uint32_t startMs;
};
