/* Image commands on a 96 x 64 window: loading, animation strips, drawing
   keyed and solid, tiles, handles, grabbing, copies, collisions and an image
   read from a DDS file. The fixture files are written by the test. */
#include "gfx_log.h"

static void fill(int32_t buffer, int32_t r, int32_t g, int32_t b, int32_t x, int32_t y, int32_t w,
                 int32_t h) {
  fsetbuffer(buffer);
  fcolor(r, g, b);
  frect(x, y, w, h, 1);
}

void qnmain(void) {
  fgraphics(96, 64, 0, 2);
  int32_t back = fbackbuffer();
  fsetbuffer(back);
  fclscolor(0, 0, 64);
  fcls();

  /* Whole files, found whatever the case of their names. */
  int32_t ball = floadimage(S("Ball.BMP"));
  logInt("ball width ", fimagewidth(ball));
  logInt("ball height ", fimageheight(ball));
  logInt("ball handle ", fimagexhandle(ball) * 1000 + fimageyhandle(ball));
  fautomidhandle(1);
  int32_t centred = floadimage(S("ball.bmp"));
  logInt("centred handle ", fimagexhandle(centred) * 1000 + fimageyhandle(centred));
  fautomidhandle(0);
  logInt("missing ", floadimage(S("missing.bmp")));
  ffreeimage(ball);
  ffreeimage(centred);

  /* Cells 2, 3 and 4 of a strip of 3 x 2 cells. */
  int32_t anim = floadanimimage(S("strip.bmp"), 32, 32, 2, 3);
  for (int32_t f = 0; f < 3; ++f) {
    logInt("cell colour ", freadpixel(16, 16, fimagebuffer(anim, f)));
    fdrawblockrect(anim, f * 5, 58, 0, 0, 4, 4, f);
  }

  /* A sprite: frame 0 a white square on black, frame 1 all red. */
  int32_t spr = fcreateimage(8, 8, 2);
  fill(fimagebuffer(spr, 0), 255, 255, 255, 2, 2, 4, 4);
  fill(fimagebuffer(spr, 1), 255, 0, 0, 0, 0, 8, 8);
  fsetbuffer(back);
  fdrawimage(spr, 10, 2, 0);
  fdrawblock(spr, 20, 2, 0);
  fdrawimage(spr, 30, 2, 1);
  fmaskimage(spr, 255, 255, 255);
  fdrawimage(spr, 40, 2, 0);
  fmaskimage(spr, 0, 0, 0);
  fdrawimagerect(spr, 50, 2, 1, 1, 4, 4, 0);
  fdrawblockrect(spr, 60, 2, 0, 0, 4, 4, 0);

  /* Tiles covering a viewport, aligned where DrawImage would put the frame. */
  fhandleimage(spr, 5, 5);
  fviewport(0, 12, 40, 20);
  ftileblock(spr, 10, 20, 0);
  fviewport(40, 12, 30, 20);
  ftileimage(spr, -1000001, -999, 0);
  fviewport(0, 0, 96, 64);
  fmidhandle(spr);
  logInt("mid handle ", fimagexhandle(spr) * 1000 + fimageyhandle(spr));

  /* Grabbed where DrawImage would draw, drawn elsewhere. */
  int32_t grab = fcreateimage(8, 8, 1);
  fhandleimage(grab, 2, 2);
  fgrabimage(grab, 22, 6, 0);
  fdrawblock(grab, 82, 52, 0);

  int32_t copy = fcopyimage(spr);
  logInt("copy handle ", fimagexhandle(copy) * 1000 + fimageyhandle(copy));
  fdrawimage(copy, 70, 30, 0);
  ffreeimage(copy);

  /* Collisions: a is solid in its left half, b in its right half. */
  int32_t a = fcreateimage(8, 8, 1), b = fcreateimage(8, 8, 1);
  fill(fimagebuffer(a, 0), 255, 255, 255, 0, 0, 4, 8);
  fill(fimagebuffer(b, 0), 255, 255, 255, 4, 0, 4, 8);
  fsetbuffer(back);
  logInt("overlap boxes ", fimagesoverlap(a, 0, 0, b, 4, 0));
  logInt("collide clear parts ", fimagescollide(a, 0, 0, 0, b, 4, 0, 0));
  logInt("collide solid parts ", fimagescollide(a, 0, 0, 0, b, -2, 0, 0));
  logInt("collide apart ", fimagescollide(a, 0, 0, 0, b, 8, 0, 0));
  logInt("overlap apart ", fimagesoverlap(a, 0, 0, b, 8, 0));
  logInt("rect overlap ", fimagerectoverlap(a, 0, 0, 6, 0, 2, 2));
  logInt("rect collide clear ", fimagerectcollide(a, 0, 0, 0, 6, 0, 2, 2));
  logInt("rect collide solid ", fimagerectcollide(a, 0, 0, 0, 3, 7, 2, 2));
  fmaskimage(a, 255, 255, 255);
  logInt("collide after mask ", fimagescollide(a, 0, 0, 0, b, 4, 0, 0));
  logInt("rect after mask ", fimagerectcollide(a, 0, 0, 0, 6, 0, 2, 2));
  logInt("rects ", frectsoverlap(0, 0, 10, 10, 9, 9, 5, 5));
  logInt("rects touching ", frectsoverlap(0, 0, 10, 10, 10, 0, 5, 5));
  logInt("rects negative ", frectsoverlap(0, 0, -5, 10, -3, 0, 2, 2));
  logInt("rects far ", frectsoverlap(2147483000, 0, 1000, 10, -2147483000, 0, 10, 10));

  /* A DDS image reads, draws, collides and saves like any other. */
  int32_t tex = floadimage(S("tex.dds"));
  logInt("dds width ", fimagewidth(tex));
  logInt("dds red ", freadpixel(0, 0, fimagebuffer(tex, 0)));
  logInt("dds clear ", freadpixel(4, 0, fimagebuffer(tex, 0)));
  logInt("dds blue ", freadpixel(6, 0, fimagebuffer(tex, 0)));
  fsetbuffer(fimagebuffer(tex, 0));
  fcolor(0, 255, 0);
  fline(0, 3, 7, 3);
  fsetbuffer(back);
  logInt("dds collide ", fimagescollide(tex, 0, 0, 0, b, 0, 0, 0));
  logInt("dds rect clear ", fimagerectcollide(tex, 0, 0, 0, 4, 0, 2, 3));
  logInt("dds rect line ", fimagerectcollide(tex, 0, 0, 0, 4, 0, 2, 4));
  logInt("dds saved ", fsaveimage(tex, S("tex.bmp"), 0));
  fdrawimage(tex, 88, 0, 0);

  logInt("saved ", fsavebuffer(back, S("images.bmp")));
}
