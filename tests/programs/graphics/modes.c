/* Drivers, display modes, the mode commands, gamma, buffers and frames. */
#include "gfx_log.h"

/* Each check below is folded into a 0 or 1, or a packed width*1000+height, so the log is the same
   on any machine: 640 x 480 logs 640480. */
void qnmain(void) {
  logInt("drivers ", fcountgfxdrivers());
  fdebuglog(_qnStrConcat(S("driver name "), fgfxdrivername(1)));
  logInt("driver 3d ", fgfxdriver3d(1));
  fsetgfxdriver(1);
  int32_t n = fcountgfxmodes();
  /* Only "more than two modes" is logged, since the number of modes listed depends on the display. */
  logInt("has modes ", n > 2);
  logInt("first mode ", fgfxmodewidth(1) * 1000 + fgfxmodeheight(1));
  logInt("first depth ", fgfxmodedepth(1));
  logInt("first 3d ", fgfxmode3d(1));
  /* Mode indexes run from 1 to n, so n is the last listed mode, and its own width, height and
     depth are asked for. */
  logInt("last is listed ", fgfxmodeexists(fgfxmodewidth(n), fgfxmodeheight(n), fgfxmodedepth(n)));
  logInt("3d modes ", fcountgfxmodes3d() == n);
  logInt("exists 640 480 16 ", fgfxmodeexists(640, 480, 16));
  logInt("exists 641 480 16 ", fgfxmodeexists(641, 480, 16));
  logInt("exists 800 600 24 ", fgfxmodeexists(800, 600, 24));
  logInt("3d exists 800 600 32 ", fgfxmode3dexists(800, 600, 32));
  logInt("windowed 3d ", fwindowed3d());
  /* Both memory checks are joined into one boolean, so the amounts themselves never reach the log. */
  logInt("video memory ", ftotalvidmem() > 0 && favailvidmem() <= ftotalvidmem());

  logInt("start ", fgraphicswidth() * 1000 + fgraphicsheight());
  logInt("start depth ", fgraphicsdepth());
  fgraphics(640, 480, 16, 0); /* a window in debug mode */
  logInt("size ", fgraphicswidth() * 1000 + fgraphicsheight());
  logInt("depth ", fgraphicsdepth());
  int32_t line = fscanline();
  /* The current scan line changes from moment to moment, so only whether it falls inside the 480
     lines is logged. */
  logInt("scan line in range ", line >= 0 && line < 480);
  logInt("front is current ", fgraphicsbuffer() == ffrontbuffer());
  fsetbuffer(fbackbuffer());
  logInt("back is current ", fgraphicsbuffer() == fbackbuffer());
  fvwait(5);
  fflip(0);
  fflip(1);
  fhidepointer();
  fshowpointer();

  /* The red and green values lie below 0 and above 255, so the read-backs show what is stored for
     out-of-range input. */
  fsetgamma(0, 0, 0, -10.0f, 300.0f, 128.0f);
  fupdategamma(0);
  logFloat("gamma red ", fgammared(0));
  logFloat("gamma green ", fgammagreen(0));
  logFloat("gamma blue ", fgammablue(0));
  logFloat("gamma 128 ", fgammared(128));

  fgraphics3d(320, 240, 0, 2);
  logInt("3d back is current ", fgraphicsbuffer() == fbackbuffer());
  fendgraphics();
  /* The size is logged again after fendgraphics, next to the 3D mode's size. */
  logInt("ended ", fgraphicswidth() * 1000 + fgraphicsheight());
  logInt("ended front is current ", fgraphicsbuffer() == ffrontbuffer());
}
