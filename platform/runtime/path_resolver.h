// Program file names to real paths. Programs name files the Windows way: "\"
// and "/" both separate, and a name matches whatever the case of the entries
// on disk. Every file open, directory listing and loader goes through here.
//
// A name is refused (the result is "") when it is empty, holds a zero byte or
// starts with a drive letter ("C:..."). A leading separator makes it absolute.
// Each component that does not exist as spelled is matched ignoring ASCII
// case; when several entries match, the first in byte order is taken. The
// matches are cached and checked again on every use, so renames and deletions
// are seen at once. Safe to call from any thread.
#pragma once
#include <string>

// The path of an existing file or directory; "" when refused or when some
// component matches nothing.
std::string resolveForReading(const std::string& name);

// The path at which to create a file or directory: the folders are matched as
// above and must exist; the last component names the entry that matches it,
// or keeps the case it was given when none does. "" when refused or when a
// folder is missing.
std::string resolveForCreating(const std::string& name);

// Separators as the program may write them.
inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }
