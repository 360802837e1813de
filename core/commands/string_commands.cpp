/*
 * String commands. Left, Right, Replace, Mid, Upper, Lower, Trim, LSet and RSet edit the text of
 * the qnStr they are given and answer that same object. String, Chr, Hex, Bin, CurrentDate and
 * CurrentTime answer a new qnStr. Bad sizes and positions raise runtime errors through
 * checkPositive, checkGreaterThanZero and reserveBytes.
 */
#include "core/commands/string_commands.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "core/runtime/qnex.h"
#include "core/runtime/thunk.h"

namespace {

// Len answers in 32 bits, so no string may be longer.
constexpr int64_t MAX_STRING_BYTES = INT32_MAX;

// Sizes come from the program: a size that cannot be made is a runtime
// error, never an overflowed size or an escaping allocation failure.
void reserveBytes(std::string& text, int64_t size) {
  // An oversized request raises before any memory is asked for.
  if (size > MAX_STRING_BYTES) raiseRuntimeError("String too long");
  try {
    text.reserve(size_t(size));
  } catch (const std::bad_alloc&) {
    raiseRuntimeError("Out of memory");
  } catch (const std::length_error&) {
    raiseRuntimeError("Out of memory");
  }
}

// Zero passes this check; only negative values raise.
void checkPositive(int32_t n) {
  if (n < 0) raiseRuntimeError("parameter must be positive");
}

// Positions are 1-based, so 0 and below raise.
void checkGreaterThanZero(int32_t n) {
  if (n < 1) raiseRuntimeError("parameter must be greater than 0");
}

// ASCII 33 to 126: the printable characters other than space.
bool isGraphic(unsigned char c) { return c >= 33 && c <= 126; }

}  // namespace

qnStr* String(qnStr* string, int32_t repeat) {
  std::string piece = takeText(string);
  qnStr* result = new qnStr();
  // A repeat of zero or less, or an empty piece, answers an empty new string.
  if (repeat <= 0 || piece.empty()) return result;
  // In 64 bits: a length and a count below 2^31 each cannot overflow.
  int64_t size = piece.size() > size_t(MAX_STRING_BYTES) ? MAX_STRING_BYTES + 1
                                                         : int64_t(piece.size()) * repeat;
  std::string& out = result->text;
  reserveBytes(out, size);
  // By doubling: a one-byte piece repeated two billion times is 31 copies.
  out = piece;
  while (int64_t(out.size()) * 2 <= size) out.append(out);
  out.append(out, 0, size_t(size) - out.size());
  return result;
}

qnStr* Left(qnStr* string, int32_t count) {
  checkPositive(count);
  // A count at or beyond the length keeps the whole text.
  if (size_t(count) < string->text.size()) string->text.resize(size_t(count));
  return string;
}

qnStr* Right(qnStr* string, int32_t count) {
  checkPositive(count);
  std::string& t = string->text;
  // The head is erased, leaving the last count bytes.
  if (size_t(count) < t.size()) t.erase(0, t.size() - size_t(count));
  return string;
}

qnStr* Replace(qnStr* string, qnStr* from, qnStr* to) {
  std::string find = takeText(from);
  std::string with = takeText(to);
  // An empty search text would match everywhere for ever: nothing to replace.
  if (find.empty()) return string;
  // Non-overlapping occurrences, left to right, never searching inserted
  // text: one pass over the original bytes gives exactly that.
  const std::string& t = string->text;
  // For example, replacing "aa" by "b" in "aaa" gives "ba". The match at 0 is replaced, and the
  // search resumes at 2, where there is no further match.
  size_t at = t.find(find);
  if (at == std::string::npos) return string;
  std::string out;
  size_t done = 0;
  while (at != std::string::npos) {
    out.append(t, done, at - done);
    out += with;
    done = at + find.size();
    // Searching is skipped once done reaches the end, so the tail append copies nothing.
    at = done < t.size() ? t.find(find, done) : std::string::npos;
  }
  out.append(t, done, std::string::npos);
  string->text.swap(out);
  return string;
}

int32_t Instr(qnStr* string, qnStr* find, int32_t from) {
  checkGreaterThanZero(from);
  std::string t = takeText(string);
  std::string f = takeText(find);
  // The search starts from the 1-based position from, and the answer is a 1-based position. For
  // example, searching "abcabc" for "c" from 4 starts at index 3, finds index 5 and answers 6.
  size_t b = size_t(from) - 1;
  // An empty search text matches at from while from is at most the length + 1. For "abc", from 4
  // answers 4 and from 5 answers 0.
  if (f.empty()) return b <= t.size() ? from : 0;
  if (b >= t.size()) return 0;
  size_t at = t.find(f, b);
  return at == std::string::npos ? 0 : int32_t(at + 1);
}

qnStr* Mid(qnStr* string, int32_t start, int32_t count) {
  checkGreaterThanZero(start);
  std::string& t = string->text;
  size_t offset = size_t(start) - 1;
  // A start past the end leaves an empty string.
  if (offset >= t.size()) {
    t.clear();
    return string;
  }
  // Cut the tail first so that only the kept bytes move.
  if (count >= 0 && size_t(count) < t.size() - offset) t.resize(offset + size_t(count));
  t.erase(0, offset);
  return string;
}

// ASCII only: no locale decides what a letter is.
qnStr* Upper(qnStr* string) {
  for (char& c : string->text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return string;
}

qnStr* Lower(qnStr* string) {
  for (char& c : string->text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return string;
}

// Bytes above 126 go as well: only graphic ASCII is kept at the ends.
qnStr* Trim(qnStr* string) {
  std::string& t = string->text;
  size_t end = t.size();
  while (end > 0 && !isGraphic(static_cast<unsigned char>(t[end - 1]))) --end;
  size_t begin = 0;
  while (begin < end && !isGraphic(static_cast<unsigned char>(t[begin]))) ++begin;
  t.resize(end);
  t.erase(0, begin);
  return string;
}

qnStr* LSet(qnStr* string, int32_t size) {
  checkPositive(size);
  std::string& t = string->text;
  if (size_t(size) > t.size()) reserveBytes(t, size);
  // The text is padded on the right with spaces or cut from the right. For example, "abc" with
  // size 5 gives "abc  ", and "abcdef" with size 3 gives "abc".
  t.resize(size_t(size), ' ');
  return string;
}

qnStr* RSet(qnStr* string, int32_t size) {
  checkPositive(size);
  std::string& t = string->text;
  if (size_t(size) > t.size()) {
    reserveBytes(t, size);
    // The text is padded on the left with spaces or keeps its rightmost bytes. For example,
    // "abcdef" with size 3 gives "def".
    t.insert(0, size_t(size) - t.size(), ' ');
  } else {
    t.erase(0, t.size() - size_t(size));
  }
  return string;
}

// Only the low 8 bits count, so 321 gives the same character as 65.
qnStr* Chr(int32_t ascii) { return new qnStr(std::string(1, char(ascii & 0xFF))); }

int32_t Asc(qnStr* string) {
  std::string t = takeText(string);
  // An empty string answers -1. Otherwise the first byte is read unsigned, 0 to 255.
  return t.empty() ? -1 : static_cast<unsigned char>(t[0]);
}

int32_t Len(qnStr* string) { return int32_t(takeText(string).size()); }

qnStr* Hex(int32_t value) {
  char digits[9];
  // Always eight uppercase digits of the two's complement bits, so -1 gives "FFFFFFFF".
  std::snprintf(digits, sizeof digits, "%08X", uint32_t(value));
  return new qnStr(digits);
}

qnStr* Bin(int32_t value) {
  std::string digits(32, '0');
  for (int i = 0; i < 32; ++i)
    if (uint32_t(value) >> (31 - i) & 1u) digits[size_t(i)] = '1';
  return new qnStr(std::move(digits));
}

std::string dateText(const std::tm& time) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 0 to 11 falls back to the first name in the table instead of indexing past it.
  int month = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
  char text[32];
  // The format is a two-digit day, the month name, then the year (tm_year counts from 1900).
  std::snprintf(text, sizeof text, "%02d %s %d", time.tm_mday, months[month], time.tm_year + 1900);
  return text;
}

std::string timeText(const std::tm& time) {
  char text[32];
  // The format is HH:MM:SS, two digits each.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
  return text;
}

namespace {
std::tm localNow() {
  std::time_t now = std::time(nullptr);
  // The tm starts zeroed before localtime_r fills it.
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}
}  // namespace

qnStr* CurrentDate() { return new qnStr(dateText(localNow())); }

qnStr* CurrentTime() { return new qnStr(timeText(localNow())); }

// Defaults: Instr searches from 1, and Mid's count of -1 means to the end.
void string_link(LinkCallback link) {
  link("$String$string%repeat", handler<String>());
  link("$Left$string%count", handler<Left>());
  link("$Right$string%count", handler<Right>());
  link("$Replace$string$from$to", handler<Replace>());
  link("%Instr$string$find%from=1", handler<Instr>());
  link("$Mid$string%start%count=-1", handler<Mid>());
  link("$Upper$string", handler<Upper>());
  link("$Lower$string", handler<Lower>());
  link("$Trim$string", handler<Trim>());
  link("$LSet$string%size", handler<LSet>());
  link("$RSet$string%size", handler<RSet>());
  link("$Chr%ascii", handler<Chr>());
  link("%Asc$string", handler<Asc>());
  link("%Len$string", handler<Len>());
  link("$Hex%value", handler<Hex>());
  link("$Bin%value", handler<Bin>());
  link("$CurrentDate", handler<CurrentDate>());
  link("$CurrentTime", handler<CurrentTime>());
}
