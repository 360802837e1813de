/* Rotating, scaling, resizing and general transforms, bilinear sampling,
   SaveImage, LoadBuffer, and a 16-bit full-screen mode. */
#include "gfx_log.h"

/* Packs width and height into one number: a 20 x 10 image logs 20010. */
static void logSize(const char* label, int32_t image) {
  logInt(label, fimagewidth(image) * 1000 + fimageheight(image));
}

/* Packs the handle the same way: a handle of (5, 5) logs 5005. */
static void logHandle(const char* label, int32_t image) {
  logInt(label, fimagexhandle(image) * 1000 + fimageyhandle(image));
}

/* Leaves frame 0 of the image as the current buffer, so callers must set the back buffer again
   before drawing on screen. */
static void fill(int32_t image, int32_t r, int32_t g, int32_t b, int32_t x, int32_t y, int32_t w,
                 int32_t h) {
  fsetbuffer(fimagebuffer(image, 0));
  fcolor(r, g, b);
  frect(x, y, w, h, 1);
}

void qnmain(void) {
  fgraphics(64, 48, 0, 2);
  int32_t back = fbackbuffer();
  /* Filtering stays off for every transform except the smooth image, where it is switched on and
     straight back off. */
  ftformfilter(0);

  /* 10 x 20, red with a green top-left corner, turned clockwise. */
  int32_t r = fcreateimage(10, 20, 1);
  fill(r, 255, 0, 0, 0, 0, 10, 20);
  fill(r, 0, 255, 0, 0, 0, 5, 5);
  frotateimage(r, 90.0f);
  logSize("rotated size ", r);
  logHandle("rotated handle ", r);
  logInt("rotated saved ", fsaveimage(r, S("rotated.bmp"), 0));

  int32_t s = fcreateimage(10, 10, 1);
  fhandleimage(s, 5, 5);
  /* The handle is set before scaling, so the logged handle shows what the scale did to it. */
  fscaleimage(s, 2.0f, 2.0f);
  logSize("scaled size ", s);
  logHandle("scaled handle ", s);

  int32_t m = fcreateimage(4, 2, 1);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      fwritepixel(x, y, x * 0x3C0000 + y * 0x6400 + 7, fimagebuffer(m, 0));
  /* A negative x scale mirrors the image, so the saved columns come out in reverse order. */
  fscaleimage(m, -1.0f, 1.0f);
  logHandle("mirrored handle ", m);
  fsaveimage(m, S("mirrored.bmp"), 0);

  int32_t z = fcreateimage(10, 5, 1);
  fresizeimage(z, 30.0f, 15.0f);
  logSize("resized size ", z);

  int32_t t = fcreateimage(4, 4, 1);
  /* The shear term changes the size of the resulting image, which is what gets logged. */
  ftformimage(t, 1.0f, 0.0f, 1.0f, 1.0f);
  logSize("sheared size ", t);

  ftformfilter(1);
  int32_t smooth = fcreateimage(4, 4, 1);
  /* The image is one flat grey, so the saved file shows what filtering does to a solid image that
     is scaled up. */
  fill(smooth, 200, 200, 200, 0, 0, 4, 4);
  fscaleimage(smooth, 2.0f, 2.0f);
  fsaveimage(smooth, S("smooth.bmp"), 0);
  ftformfilter(0);

  /* The turned frame keeps its mask colour: its black top row is keyed out. */
  fsetbuffer(back);
  fclscolor(0, 0, 64);
  fcls();
  fdrawimage(r, 30, 30, 0);
  logInt("above the turned frame ", freadpixel(10, 29, 0));
  logInt("turned corner ", freadpixel(29, 30, 0));

  int32_t one = fcreateimage(1, 1, 1);
  /* A 1 x 1 and a 3 x 1 image give BMP rows of 3 and 9 bytes, padded to 4 and 12. */
  fsaveimage(one, S("one.bmp"), 0);
  int32_t three = fcreateimage(3, 1, 1);
  fwritepixel(0, 0, 0x112233, fimagebuffer(three, 0));
  fwritepixel(2, 0, 0xAABBCC, fimagebuffer(three, 0));
  /* The middle pixel of three is left unwritten. */
  fsaveimage(three, S("three.bmp"), 0);

  /* A 32 x 24 picture loaded onto the 64 x 48 buffer: doubled, whatever the
     origin, which stays as it was. */
  int32_t small = fcreateimage(32, 24, 1);
  for (int32_t y = 0; y < 24; ++y)
    for (int32_t x = 0; x < 32; ++x)
      fwritepixel(x, y, x * 0x80000 + y * 0xA00 + 100, fimagebuffer(small, 0));
  fsaveimage(small, S("small.bmp"), 0);
  fsetbuffer(back);
  forigin(7, 3);
  /* The name's case differs from the saved small.bmp on purpose. */
  logInt("loaded ", floadbuffer(back, S("SMALL.bmp")));
  logInt("load missing ", floadbuffer(back, S("none.bmp")));
  fcolor(255, 255, 255);
  /* The plot at (0, 0) comes after the load, so the saved buffer shows where the origin of (7, 3)
     puts that point. */
  fplot(0, 0);
  fsavebuffer(back, S("loaded.bmp"));

  /* 16 bits: colours as 5-6-5 holds them. */
  fgraphics(32, 24, 16, 1);
  logInt("depth ", fgraphicsdepth());
  /* A level of 7 in every channel tests what the 5-6-5 format keeps, since red and blue have fewer
     bits than green. */
  fcolor(7, 7, 7);
  logInt("red of 7 ", fcolorred());
  logInt("green of 7 ", fcolorgreen());
  int32_t sixteen = fcreateimage(3, 2, 1);
  fwritepixel(0, 0, 0xFFFFFF, fimagebuffer(sixteen, 0));
  /* 0x123456 has low bits that 5-6-5 cannot keep; pixels (2, 0), (0, 1) and (1, 1) are never
     written. */
  fwritepixel(1, 0, 0x123456, fimagebuffer(sixteen, 0));
  fwritepixel(2, 1, 0x0000FF, fimagebuffer(sixteen, 0));
  logInt("sixteen saved ", fsaveimage(sixteen, S("sixteen.bmp"), 0));
}
