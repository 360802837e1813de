#include "core/util/text.h"

#include <locale.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

std::string intToText(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  return buffer;
}

namespace {
void trimZeros(std::string& text) {
  size_t last = text.find_last_not_of('0');
  // Keep one digit after the point.
  if (text[last] == '.') ++last;
  text.erase(last + 1);
}
// Writes the widened float `magnitude` (positive, finite) as "d.ddd...e±x"
// with at least its first seven significant digits exactly as in its exact
// decimal expansion, never rounded.
void exactLeadingDigits(double magnitude, char text[160]) {
  // Nine digits, correctly rounded: the first seven are exact unless rounding
  // carried into them, which leaves the eighth and ninth "00".
  std::snprintf(text, 160, "%.8e", magnitude);
  if (text[8] != '0' || text[9] != '0') return;
  // Otherwise every digit of the exact value. The odd mantissa m times 2^k
  // has at most bits(m) * log10(2) + max(0, -k) * log10(5) + 1 significant
  // digits (a float has at most 112).
  int exponent;
  double fraction = std::frexp(magnitude, &exponent);
  uint32_t m = uint32_t(std::ldexp(fraction, 24));
  int k = exponent - 24;
  while (m % 2 == 0) {
    m /= 2;
    ++k;
  }
  int bits = 32 - __builtin_clz(m);
  int precision = k >= 0 ? (bits + k) * 302 / 1000 + 2 : (bits * 302 + -k * 699) / 1000 + 2;
  std::snprintf(text, 160, "%.*e", precision < 8 ? 8 : precision, magnitude);
}

}  // namespace

std::string floatToText(float value) {
  double d = value;
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
  bool negative = std::signbit(d) && d != 0;
  double magnitude = std::fabs(d);

  // Six significant digits, rounded half up at the seventh, and the exponent e
  // with magnitude = 0.d1..d6 * 10^e.
  char digits[7] = "000000";
  int e = 0;
  if (magnitude != 0) {
    char exact[160];
    exactLeadingDigits(magnitude, exact);
    char seven[7];
    seven[0] = exact[0];
    for (int i = 1; i < 7; ++i) seven[i] = exact[i + 1];
    e = std::atoi(std::strchr(exact, 'e') + 1) + 1;
    int n = 0;
    for (int i = 0; i < 6; ++i) n = n * 10 + (seven[i] - '0');
    if (seven[6] >= '5') ++n;
    if (n == 1000000) {
      n = 100000;
      ++e;
    }
    std::snprintf(digits, sizeof digits, "%06d", n);
  }

  std::string text;
  if (e >= -2 && e <= 0) {
    text = "0." + std::string(size_t(-e), '0') + digits;
    trimZeros(text);
  } else if (e >= 1 && e <= 5) {
    text = std::string(digits, size_t(e)) + "." + std::string(digits + e);
    trimZeros(text);
  } else if (e >= 6 && e <= 8) {
    text = std::string(digits) + std::string(size_t(e - 6), '0') + ".0";
  } else {
    std::string rest(digits + 1);
    rest.erase(rest.find_last_not_of('0') + 1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%c%03d", e - 1 < 0 ? '-' : '+', std::abs(e - 1));
    text = std::string(1, digits[0]) + "." + rest + "e" + exponent;
  }
  return negative ? "-" + text : text;
}

namespace {
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t textToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t n = 0;
  while (i < text.size() && isDigit(text[i])) n = n * 10u + uint32_t(text[i++] - '0');
  return int32_t(negative ? 0u - n : n);
}

double textToFloat(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t start = i;
  size_t mantissa_digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++mantissa_digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissa_digits;
  }
  if (!mantissa_digits) return 0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      end = j;
    }
  }
  // In the C locale whatever the process's; too large gives an infinity, too
  // small a zero.
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  std::string number = text.substr(start, end - start);
  double value = strtod_l(number.c_str(), nullptr, c_locale);
  return negative ? -value : value;
}

std::string lowerCased(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string absolutePath(const std::string& name) {
  std::string path = name;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || path[0] != '/') {
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) return "";
    path = std::string(cwd.data()) + "/" + path;
  }
  // Collapse ".", ".." and repeated separators; keep a trailing separator.
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t next = path.find('/', i);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(i, next - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = next + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty() || path.back() == '/') out += "/";
  return out;
}

std::string directoryPart(const std::string& name) {
  std::string full = absolutePath(name);
  if (full.empty() || full.back() == '/') return "";
  return full.substr(0, full.rfind('/') + 1);
}

std::string fileNamePart(const std::string& name) {
  std::string full = absolutePath(name);
  if (full.empty()) return "";
  return full.substr(full.rfind('/') + 1);
}
