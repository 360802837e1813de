/*
 * Maps byte codes of the ANSI code page to Unicode characters and turns a text of such codes into
 * UTF-8, one to three bytes per code.
 */
#include "platform/gfx/font_charset.h"

namespace {

// 0x80-0x9F; 0 where the page defines nothing.
constexpr uint16_t kHighPunctuation[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

uint32_t ansiToUnicode(uint8_t code) {
  if (code < 0x20 || code == 0x7F) return 0;
  // Codes 0x80-0x9F come from the table, whose undefined entries are 0.
  if (code >= 0x80 && code < 0xA0) return kHighPunctuation[code - 0x80];
  return code;
}

std::string ansiToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    uint8_t b = uint8_t(ch);
    // Bytes below 0x80 bypass the lookup, so control codes pass through as themselves.
    uint32_t u = b < 0x80 ? b : ansiToUnicode(b);
    // Undefined high codes become U+FFFD rather than a NUL byte.
    if (u == 0 && b >= 0x80) u = 0xFFFD;
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | (u >> 6));
      out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xE0 | (u >> 12));
      out += char(0x80 | ((u >> 6) & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}
