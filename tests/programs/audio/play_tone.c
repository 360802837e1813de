#include "quarn.h"

/* Plays tone.wav (shorter than the wait) and logs the handle and channel states. */
void qnmain(void) {
  int32_t sound = floadsound(_qnStrConst("tone.wav"));
  fdebuglog(_qnStrConcat(_qnStrConst("sound "), _qnStrFromInt(sound != 0)));
  int32_t channel = fplaysound(sound);
  fdebuglog(_qnStrConcat(_qnStrConst("playing "), _qnStrFromInt(fchannelplaying(channel))));
  fdelay(500);
  fdebuglog(_qnStrConcat(_qnStrConst("playing "), _qnStrFromInt(fchannelplaying(channel))));
}
