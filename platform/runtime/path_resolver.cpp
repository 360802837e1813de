/*
 * Turns a program's file name into a real path: the name is split on either separator, then,
 * unless it exists exactly as spelled, walked one component at a time, with each missing component
 * looked up ignoring case in its directory through a match cache shared under one mutex.
 */
#include "platform/runtime/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct SplitName {
  bool absolute = false;
  bool trailingSeparator = false;
  std::vector<std::string> parts;  // never empty strings
};

bool splitName(const std::string& name, SplitName& out) {
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  unsigned char first = static_cast<unsigned char>(name[0]);
  bool letter = (first | 0x20) >= 'a' && (first | 0x20) <= 'z';
  // A drive-letter prefix such as "c:" is refused; OR-ing 0x20 folds an ASCII capital to lower
  // case for the letter test.
  if (name.size() >= 2 && letter && name[1] == ':') return false;
  out.absolute = isPathSeparator(name[0]);
  out.trailingSeparator = isPathSeparator(name.back());
  size_t i = 0;
  while (i < name.size()) {
    size_t end = i;
    while (end < name.size() && !isPathSeparator(name[end])) ++end;
    // Runs of separators give no empty parts: "a//b\\c" splits into a, b and c.
    if (end > i) out.parts.push_back(name.substr(i, end - i));
    i = end + 1;
  }
  return true;
}

std::string joined(const std::string& dir, const std::string& entry) {
  if (dir.empty()) return entry;
  if (dir.back() == '/') return dir + entry;
  return dir + "/" + entry;
}

std::string lowerAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
  return out;
}

bool entryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Directory and lower-cased component to the entry that matched them.
std::mutex cache_mutex;
std::unordered_map<std::string, std::string> match_cache;
constexpr size_t CACHE_LIMIT = 4096;

// The entry of `dir` whose name equals `component` ignoring case; "" if none.
std::string matchInDirectory(const std::string& dir, const std::string& component) {
  std::string wanted = lowerAscii(component);
  std::string key = dir;
  // No path holds a zero byte, so it keeps directory "a" with "bc" and directory "ab" with "c" as
  // different keys.
  key += '\0';
  key += wanted;
  auto hit = match_cache.find(key);
  if (hit != match_cache.end()) {
    // A cached match is used only while it still exists, so a renamed or deleted entry falls
    // through to a fresh scan.
    if (entryExists(joined(dir, hit->second))) return hit->second;
    match_cache.erase(hit);
  }
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    // Among several case-insensitive matches the smallest in byte order wins, so "README" is taken
    // before "Readme".
    if (lowerAscii(entry) == wanted && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  if (!best.empty()) {
    // At the limit the whole cache is dropped at once rather than trimmed entry by entry.
    if (match_cache.size() >= CACHE_LIMIT) match_cache.clear();
    match_cache.emplace(std::move(key), best);
  }
  return best;
}

std::string resolve(const std::string& name, bool creating) {
  SplitName split;
  if (!splitName(name, split)) return "";
  std::string path = split.absolute ? "/" : "";
  std::string spelled = path;
  for (const std::string& part : split.parts) spelled = joined(spelled, part);
  if (split.parts.empty()) return split.absolute ? "/" : "";

  // Most names exist as spelled: one system call and done.
  if (!entryExists(spelled)) {
    std::lock_guard<std::mutex> lock(cache_mutex);
    for (size_t i = 0; i < split.parts.size(); ++i) {
      const std::string& part = split.parts[i];
      std::string exact = joined(path, part);
      // "." and ".." are taken as written, never matched against entries.
      if (part == "." || part == ".." || entryExists(exact)) {
        path = exact;
        continue;
      }
      std::string match = matchInDirectory(path, part);
      if (!match.empty()) {
        path = joined(path, match);
      } else if (creating && i + 1 == split.parts.size() && isDirectory(path)) {
        path = exact;
      } else {
        return "";
      }
    }
  } else {
    path = spelled;
  }
  // A name such as "dir\\" keeps one trailing slash in the result.
  if (split.trailingSeparator && path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string resolveForReading(const std::string& name) { return resolve(name, false); }

std::string resolveForCreating(const std::string& name) { return resolve(name, true); }
