/*
 * Maps a registered runtime symbol to the name compiled code imports it by: support-routine names
 * gain one more leading underscore, and command signatures are cut down to their lower-cased
 * command name.
 */
#include "core/module/import_name.h"

namespace {
bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
}  // namespace

std::string importName(const char* registered) {
  std::string text = registered;
  if (!text.empty() && text[0] == '_') return "_" + text;
  if (!text.empty() && text[0] == '!') text.erase(0, 1);
  if (!text.empty() && !isAlnum(text[0])) text.erase(0, 1);
  size_t end = 0;
  while (end < text.size() && (isAlnum(text[end]) || text[end] == '_')) ++end;
  text.resize(end);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return "_f" + text;
}
