/* Logging helpers shared by the graphics test programs. */
#include "quarn.h"

__attribute__((unused)) static qnStr* S(const char* text) { return _qnStrConst(text); }

__attribute__((unused)) static void logInt(const char* label, int32_t value) {
  fdebuglog(_qnStrConcat(S(label), _qnStrFromInt(value)));
}

__attribute__((unused)) static void logFloat(const char* label, float value) {
  fdebuglog(_qnStrConcat(S(label), _qnStrFromFloat(value)));
}

/* True when the command line is exactly `name`. */
__attribute__((unused)) static int is(const char* name) {
  return _qnStrCompare(fcommandline(), S(name)) == 0;
}
