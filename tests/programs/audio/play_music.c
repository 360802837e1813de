#include "quarn.h"

/* Streams music\theme.ogg, named the Windows way, while it waits. */
void qnmain(void) {
  int32_t channel = fplaymusic(_qnStrConst("music\\theme.ogg"));
  fdebuglog(_qnStrConcat(_qnStrConst("music "), _qnStrFromInt(channel != 0)));
  fdelay(400);
  fdebuglog(_qnStrConcat(_qnStrConst("playing "), _qnStrFromInt(fchannelplaying(channel))));
  fstopchannel(channel);
  fdebuglog(_qnStrConcat(_qnStrConst("playing "), _qnStrFromInt(fchannelplaying(channel))));
}
