/* Text at alignments and at the clipping edges, in the default font and in
   a loaded one, on a 200 x 120 window saved with SaveBuffer. */
#include "../graphics/gfx_log.h"

void qnmain(void) {
  fgraphics(200, 120, 0, 2);
  fclscolor(0, 0, 64);
  fcls();
  logInt("font width ", ffontwidth());
  logInt("font height ", ffontheight());
  logInt("string width ", fstringwidth(S("Hello")));
  logInt("string height ", fstringheight(S("Hello, world")));

  fcolor(255, 255, 0);
  ftext(10, 4, S("Hello"), 0, 0);
  ftext(100, 20, S("Hello"), 1, 0);
  ftext(100, 40, S("Mid"), 1, 1);
  ftext(40, 60, S("Y"), 0, 1);
  ftext(150, 60, S("odd"), -1, 0); /* any non-zero value centres */

  /* Across each edge of the buffer, and wholly outside. */
  fcolor(255, 255, 255);
  ftext(-10, 70, S("Left"), 0, 0);
  ftext(170, 70, S("Right"), 0, 0);
  ftext(60, -5, S("Top"), 0, 0);
  ftext(100, 112, S("Bottom"), 0, 0);
  ftext(300, 10, S("gone"), 0, 0);
  ftext(10, -20, S("gone"), 0, 0);
  ftext(-2147483647, 30, S("gone"), 1, 1);

  /* A viewport clips and an origin moves. */
  fviewport(120, 84, 30, 10);
  forigin(100, 80);
  fcolor(255, 0, 0);
  ftext(15, 2, S("clipped"), 0, 0);
  forigin(0, 0);
  fviewport(0, 0, 200, 120);

  /* A loaded font, then the default one again once it is freed. */
  int32_t font = floadfont(S("DejaVu Sans"), 16, 1, 0, 0);
  logInt("loaded ", font != 0);
  fsetfont(font);
  logInt("loaded height ", ffontheight());
  logInt("loaded width ", fstringwidth(S("Big")));
  fcolor(0, 255, 255);
  ftext(10, 90, S("Big"), 0, 0);
  ffreefont(font);
  logInt("height after freeing ", ffontheight());
  ftext(60, 100, S("back"), 0, 0);

  logInt("saved ", fsavebuffer(ffrontbuffer(), S("text.bmp")));
}
