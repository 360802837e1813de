/* Each run makes one mistake, named on the command line. */
#include "gfx_log.h"

void qnmain(void) {
  if (is("graphics_mode")) fgraphics(640, 480, 0, 4);
  if (is("graphics3d_mode")) fgraphics3d(640, 480, 0, 4);
  /* A negative mode fails the same way as mode 4. */
  if (is("graphics_negative_mode")) fgraphics(640, 480, 0, -1);
  if (is("graphics_huge")) fgraphics(100000, 100000, 0, 2);
  if (is("anim_count")) floadanimimage(S("strip.bmp"), 32, 32, 0, 0);
  if (is("anim_first")) floadanimimage(S("strip.bmp"), 32, 32, -1, 1);
  if (is("anim_frames")) floadanimimage(S("strip.bmp"), 32, 32, 2, 5);
  if (is("anim_cells")) floadanimimage(S("strip.bmp"), 0, 32, 0, 1);
  if (is("freed_image")) {
    int32_t i = fcreateimage(4, 4, 1);
    ffreeimage(i);
    /* The handle stays in i after the image is freed. */
    fdrawimage(i, 0, 0, 0);
  }
  /* An image made with 2 frames has frames 0 and 1 only. */
  if (is("frame_range")) fdrawimage(fcreateimage(4, 4, 2), 0, 0, 2);
  if (is("negative_frame")) fimagebuffer(fcreateimage(4, 4, 1), -1);
  /* With zero frames there is no frame 0 to measure. */
  if (is("no_frames")) fimagewidth(fcreateimage(4, 4, 0));
  if (is("save_frame")) fsaveimage(fcreateimage(4, 4, 1), S("x.bmp"), 1);
  if (is("buffer")) fsetbuffer(12345);
  if (is("image_as_buffer")) fsetbuffer(fcreateimage(4, 4, 1));
  if (is("buffer_as_image")) fdrawimage(fbackbuffer(), 0, 0, 0);
  if (is("dead_buffer")) {
    int32_t b = fbackbuffer();
    fendgraphics();
    /* b was taken before fendgraphics, and the test expects the handle to be dead afterwards. */
    freadpixel(0, 0, b);
  }
  if (is("mode_index")) fgfxmodewidth(1);
  if (is("driver_index")) fgfxdrivername(2);
  if (is("driver_zero")) fsetgfxdriver(0);
  /* Reached only if the named mistake did not end the run. */
  fdebuglog(S("not reached"));
}
