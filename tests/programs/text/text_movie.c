/* Movies made by the test: "play" draws one until it ends, logging the
   colours its frames bring; "refused" opens files that are no movies. */
#include "../graphics/gfx_log.h"

void qnmain(void) {
  fgraphics(160, 120, 0, 2);
  fclscolor(0, 0, 64);
  fcls();
  if (is("play")) {
    int32_t movie = fopenmovie(S("colours.avi"));
    logInt("opened ", movie != 0);
    logInt("width ", fmoviewidth(movie));
    logInt("height ", fmovieheight(movie));
    logInt("playing ", fmovieplaying(movie));
    int32_t last = 0, draws = 0;
    /* Real time: the movie lasts 400 ms; give up after 10 s. */
    while (draws < 1000) {
      int32_t playing = fdrawmovie(movie, 0, 0, -1, -1);
      if (!playing) break;
      fdrawmovie(movie, 80, 60, 32, 24);
      ++draws;
      int32_t colour = freadpixel(10, 10, 0);
      if (colour != last) logInt("frame ", colour);
      last = colour;
      fdelay(5);
    }
    logInt("playing at the end ", fmovieplaying(movie));
    logInt("drawn after the end ", fdrawmovie(movie, 0, 0, -1, -1));
    fsavebuffer(ffrontbuffer(), S("movie.bmp"));
    fclosemovie(movie);
  }
  if (is("refused")) {
    logInt("garbage ", fopenmovie(S("garbage.avi")));
    logInt("empty ", fopenmovie(S("empty.avi")));
    logInt("truncated ", fopenmovie(S("truncated.avi")));
    logInt("missing ", fopenmovie(S("missing.avi")));
    logInt("directory ", fopenmovie(S(".")));
  }
}
