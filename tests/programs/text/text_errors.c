/* Each run makes one mistake with a font or movie handle, named on the
   command line. */
#include "../graphics/gfx_log.h"

/* Each case is expected to end the run with an error before the final log line. */
void qnmain(void) {
  if (is("setfont_unknown")) fsetfont(12345);
  if (is("setfont_zero")) fsetfont(0);
  if (is("setfont_freed")) {
    int32_t font = floadfont(S("courier"), 12, 0, 0, 0);
    ffreefont(font);
    fsetfont(font);
  }
  if (is("freefont_twice")) {
    int32_t font = floadfont(S("courier"), 12, 0, 0, 0);
    ffreefont(font);
    ffreefont(font);
  }
  /* An image handle passed where a font is wanted. */
  if (is("setfont_image")) fsetfont(fcreateimage(4, 4, 1));
  if (is("font_of_old_mode")) {
    int32_t font = floadfont(S("courier"), 20, 0, 0, 0);
    /* The font is loaded, then the graphics mode changes before the font is set. */
    fgraphics(320, 240, 0, 2);
    fsetfont(font);
  }
  if (is("drawmovie_unknown")) fdrawmovie(777, 0, 0, -1, -1);
  /* A font handle passed where a movie is wanted. */
  if (is("moviewidth_font")) fmoviewidth(floadfont(S("courier"), 12, 0, 0, 0));
  if (is("movie_closed")) {
    int32_t movie = fopenmovie(S("colours.avi"));
    fclosemovie(movie);
    fmovieplaying(movie);
  }
  if (is("closemovie_zero")) fclosemovie(0);
  /* Logs only if the misuse above did not end the run. */
  fdebuglog(S("not reached"));
}
