/* Drawing and pixel commands on a 64 x 48 window, saved with SaveBuffer. */
#include "gfx_log.h"

void qnmain(void) {
  fgraphics(64, 48, 0, 2);
  int32_t back = fbackbuffer();
  fclscolor(0, 0, 64);
  fcls();

  fcolor(255, 0, 0);
  logInt("red ", fcolorred());
  fplot(1, 1);
  fplot(-1, 5); /* outside: nothing */
  fplot(64, 0);

  fcolor(0, 255, 0);
  fline(2, 10, 4, 11);
  fline(-10, 20, 100, 20); /* clipped at both sides */
  fline(70, 0, 80, 40);    /* wholly outside */

  fcolor(0, 0, 255);
  frect(6, 2, 5, 4, 0);
  frect(12, 2, 3, 3, 1);
  frect(16, 2, -3, 3, 1); /* negative and zero sizes draw nothing */
  frect(16, 2, 3, 0, 1);
  frect(16, 2, 3, -1, 0);
  frect(44, 2, 1, 4, 0); /* a one-pixel outline is a solid column */

  fcolor(255, 255, 0);
  foval(20, 0, 10, 10, 1);
  fcolor(255, 0, 255);
  foval(32, 0, 10, 10, 0);
  foval(50, 0, -4, 6, 1);

  /* Clipped by a viewport, placed by an origin. */
  fviewport(0, 30, 16, 10);
  forigin(4, 30);
  fcolor(0, 255, 255);
  frect(-10, -10, 8, 100, 1);
  fplot(11, 9); /* (15, 39): the viewport's last pixel */
  fplot(12, 9); /* just outside */
  fline(0, -5, 0, 20);
  logInt("outside viewport ", freadpixel(40, 40, 0));
  forigin(0, 0);
  fviewport(0, 0, 64, 48);

  /* Colours packed bitwise: 256 spills into the alpha byte and draws black. */
  fcolor(256, 0, 0);
  logInt("spilled red ", fcolorred());
  fplot(50, 1);
  fgetcolor(1, 1);
  logInt("got red ", fcolorred());
  logInt("got green ", fcolorgreen());
  logInt("got blue ", fcolorblue());
  fplot(51, 1);

  /* Copies inside the buffer, and from an image whose handle is (4, 4). */
  fcopyrect(0, 0, 16, 12, 48, 36, 0, 0);
  int32_t image = fcreateimage(8, 8, 1);
  fsetbuffer(fimagebuffer(image, 0));
  fclscolor(200, 100, 50);
  fcls();
  fsetbuffer(back);
  fhandleimage(image, 4, 4);
  fcopyrect(0, 0, 8, 8, 30, 40, fimagebuffer(image, 0), back);

  /* Single pixels, locked and unlocked. */
  fwritepixel(60, 30, 0x80102030, 0);
  logInt("written ", freadpixel(60, 30, back));
  flockbuffer(0);
  fwritepixelfast(60, 40, 0xFF00FF00, 0);
  logInt("fast ", freadpixelfast(60, 40, 0));
  fcopypixelfast(60, 40, back, 61, 40, back);
  funlockbuffer(0);
  fcopypixel(60, 40, 0, 62, 40, 0);
  fcopypixel(60, 40, fimagebuffer(image, 0), 63, 40, 0); /* outside the image: nothing */

  logInt("saved ", fsavebuffer(back, S("draw.bmp")));
  logInt("saved nowhere ", fsavebuffer(back, S("no\\such\\dir\\draw.bmp")));
}
