/* The console on the front buffer: Write, Print, the scroll past the bottom
   line and Locate, saved with SaveBuffer. The command line names the case. */
#include "../graphics/gfx_log.h"

static void line(const char* text, int32_t n) {
  fprint(_qnStrConcat(S(text), _qnStrFromInt(n)));
}

void qnmain(void) {
  if (is("scroll")) {
    /* The first window: 400 x 300, 25 lines of the 12-pixel font. */
    fclscolor(0, 0, 64);
    fcls();
    fcolor(255, 255, 0);
    fwrite(S("A"));
    fwrite(S("B"));
    fprint(S("C"));
    fprint(S(""));
    for (int32_t i = 3; i <= 25; ++i) line("Line ", i);
    fcolor(0, 255, 0);
    fprint(S("Scrolled"));
    fwrite(S("once"));
    fprint(S(" more"));
    fclscolor(64, 0, 0);
    fprint(S("Twice"));
    fsavebuffer(ffrontbuffer(), S("scroll.bmp"));
  }
  if (is("locate")) {
    fgraphics(640, 480, 0, 2);
    fclscolor(0, 0, 64);
    fcls();
    flocate(-5, 1000);
    fwrite(S("Z"));
    flocate(100, 50);
    fprint(S("P"));
    fwrite(S("next"));
    flocate(1000, -7);
    fwrite(S("gone"));
    fwrite(S("gone"));
    flocate(630, 20);
    fwrite(S("cut"));
    fsavebuffer(ffrontbuffer(), S("locate.bmp"));
  }
  if (is("buffers")) {
    /* The console draws on the front buffer whatever buffer is current, in
       the current colour and font, and leaves the front buffer's own
       origin, handle and viewport as they were. */
    fgraphics(160, 100, 0, 2);
    fclscolor(0, 0, 64);
    fcls();
    int32_t image = fcreateimage(40, 20, 1);
    fsetbuffer(fimagebuffer(image, 0));
    fcolor(255, 0, 0);
    fprint(S("red"));
    logInt("image pixel ", freadpixel(5, 5, 0));
    fsetbuffer(ffrontbuffer());
    flocate(0, 30);
    forigin(100, 60);
    fviewport(100, 60, 20, 20);
    fcolor(0, 255, 0);
    fprint(S("green"));
    frect(-100, -100, 1000, 1000, 1);
    fsavebuffer(ffrontbuffer(), S("buffers.bmp"));
  }
}
