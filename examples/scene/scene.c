/* A small animated 2D scene: a sky drawn once into an image, a tiled ground
   scrolling past, a sun, twinkling stars, and a spinning ball bouncing
   across, drawn on the back buffer and shown with Flip.

   With a file name on the command line it draws a fixed number of frames
   and saves the last one there as a BMP file (for running headless);
   otherwise it runs until Escape is pressed or the window is closed. */
#include "quarn.h"

#define WIDTH 640
#define HEIGHT 480
#define GROUND_Y 400
#define FIXED_FRAMES 120
#define BALL_FRAMES 8
#define KEY_ESCAPE 1

static int32_t makeSky(void) {
  int32_t sky = fcreateimage(WIDTH, GROUND_Y, 1);
  fsetbuffer(fimagebuffer(sky, 0));
  for (int32_t y = 0; y < GROUND_Y; ++y) {
    fcolor(20 + y / 8, 40 + y / 5, 120 + y / 4);
    fline(0, y, WIDTH - 1, y);
  }
  fcolor(255, 220, 90);
  foval(480, 50, 80, 80, 1);
  fcolor(255, 240, 160);
  foval(470, 40, 100, 100, 0);
  return sky;
}

static int32_t makeGroundTile(void) {
  int32_t tile = fcreateimage(32, 32, 1);
  fsetbuffer(fimagebuffer(tile, 0));
  fclscolor(60, 140, 50);
  fcls();
  fcolor(40, 100, 30);
  frect(0, 0, 32, 32, 0);
  fline(0, 31, 31, 0);
  fcolor(90, 180, 70);
  frect(4, 4, 6, 6, 1);
  return tile;
}

/* A ball with a stripe, turned a little further in each frame; black is
   see-through. */
static int32_t makeBall(void) {
  int32_t ball = fcreateimage(40, 40, BALL_FRAMES);
  for (int32_t f = 0; f < BALL_FRAMES; ++f) {
    fsetbuffer(fimagebuffer(ball, f));
    fcolor(220, 40, 40);
    foval(2, 2, 36, 36, 1);
    fcolor(255, 255, 255);
    float a = 180.0f * (float)f / BALL_FRAMES;
    float dx = fcos(a) * 16.0f, dy = fsin(a) * 16.0f;
    fline(20 - (int32_t)dx, 20 - (int32_t)dy, 20 + (int32_t)dx, 20 + (int32_t)dy);
    fline(21 - (int32_t)dx, 20 - (int32_t)dy, 21 + (int32_t)dx, 20 + (int32_t)dy);
  }
  fmidhandle(ball);
  return ball;
}

static void drawFrame(int32_t frame, int32_t sky, int32_t tile, int32_t ball) {
  fdrawblock(sky, 0, 0, 0);

  /* Stars twinkle in turn. */
  for (int32_t i = 0; i < 24; ++i) {
    int32_t x = (i * 97 + 13) % WIDTH, y = (i * 53 + 7) % 180;
    if (x > 460 && x < 580 && y < 150) continue; /* behind the sun */
    int32_t glow = (frame + i * 5) % 24 < 12 ? 255 : 140;
    fcolor(glow, glow, glow);
    fplot(x, y);
    if (glow == 255) {
      fplot(x - 1, y);
      fplot(x + 1, y);
    }
  }

  /* The ground scrolls left under a clipping viewport. */
  fviewport(0, GROUND_Y, WIDTH, HEIGHT - GROUND_Y);
  ftileblock(tile, -frame * 2, GROUND_Y, 0);
  fviewport(0, 0, WIDTH, HEIGHT);

  /* The ball bounces along; its shadow squeezes as it rises. */
  int32_t x = (frame * 4) % (WIDTH + 80) - 40;
  float height = fsin((float)(frame * 6 % 180)) * 220.0f;
  int32_t y = GROUND_Y - 20 - (int32_t)height;
  int32_t shadow = 40 - (int32_t)height / 8;
  fcolor(30, 70, 25);
  foval(x - shadow / 2, GROUND_Y + 2, shadow, 8, 1);
  fdrawimage(ball, x, y, frame % BALL_FRAMES);
}

void qnmain(void) {
  qnStr* save_as = fcommandline();
  int32_t headless = flen(_qnStrLoad(&save_as)) > 0;

  fgraphics(WIDTH, HEIGHT, 0, 2);
  int32_t sky = makeSky();
  int32_t tile = makeGroundTile();
  int32_t ball = makeBall();
  fsetbuffer(fbackbuffer());

  for (int32_t frame = 0;; ++frame) {
    drawFrame(frame, sky, tile, ball);
    if (headless && frame == FIXED_FRAMES - 1) {
      fsavebuffer(fbackbuffer(), save_as);
      return;
    }
    fflip(!headless); /* no waiting for the display when there is none to see */
    if (fkeyhit(KEY_ESCAPE)) break;
  }
  _qnStrRelease(save_as);
}
