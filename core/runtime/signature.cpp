/*
 * Parses command signatures into a Signature, reading left to right and failing at the first
 * character that breaks the grammar.
 */
#include "core/runtime/signature.h"

namespace {
bool isMark(char c) { return c == '%' || c == '#' || c == '$'; }
bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
}  // namespace

bool parseSignature(const char* text, Signature& out) {
  // On failure out keeps whatever was parsed before the failing character.
  out = Signature{};
  const char* p = text;
  if (isMark(*p)) out.result = *p++;
  // The name must begin with a letter; an empty text fails here.
  if (!isAlnum(*p) || (*p >= '0' && *p <= '9')) return false;
  while (isAlnum(*p)) out.name += *p++;
  bool defaults = false;
  while (*p) {
    if (!isMark(*p)) return false;
    Signature::Param param{*p++, "", "", false};
    while (isAlnum(*p) || *p == '_') param.name += *p++;
    if (param.name.empty()) return false;
    if (*p == '=') {
      ++p;
      param.hasDefault = true;
      if (*p == '"') {
        // A quoted default keeps its quotes as part of defaultValue.
        param.defaultValue += *p++;
        while (*p && *p != '"') param.defaultValue += *p++;
        if (*p != '"') return false;
        param.defaultValue += *p++;
      } else {
        while (*p && !isMark(*p)) param.defaultValue += *p++;
        if (param.defaultValue.empty()) return false;
      }
      defaults = true;
    } else if (defaults) {
      return false;  // a parameter with a default is followed only by such
    }
    // "%LoadTexture$file%flags=1" yields result '%', name LoadTexture, a '$' file parameter and a
    // '%' flags parameter with default "1".
    out.params.push_back(param);
  }
  return true;
}
