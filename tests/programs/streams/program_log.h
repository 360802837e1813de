/* Logging helpers shared by the stream test programs. */
#include "quarn.h"

/* Wraps C text as a runtime string constant. */
__attribute__((unused)) static qnStr* S(const char* text) { return _qnStrConst(text); }

/* Logs the label and the text joined; the host prints each one as a "log: " line. */
__attribute__((unused)) static void logText(const char* label, qnStr* text) { fdebuglog(_qnStrConcat(S(label), text)); }

/* Logs the value in decimal after the label. */
__attribute__((unused)) static void logInt(const char* label, int32_t value) { logText(label, _qnStrFromInt(value)); }

__attribute__((unused)) static void logFloat(const char* label, float value) { logText(label, _qnStrFromFloat(value)); }
