// The file-system object behind the file and directory commands. Every name
// goes through the path resolver; failures are plain results (false, 0, "",
// null), never reports.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A directory listing, taken whole when it is opened: "." and ".." first, then
// the other names in a stable order (ignoring case, then by bytes).
class gxDir {
 public:
  int32_t handleId = 0;  // the program's handle, once handed out

  explicit gxDir(std::vector<std::string> names);
  ~gxDir();
  gxDir(const gxDir&) = delete;
  gxDir& operator=(const gxDir&) = delete;

  // The next name; "" once the listing is exhausted.
  std::string getNextFile();

 private:
  std::vector<std::string> names;
  size_t next = 0;
};

class gxFileSystem {
 public:
  gxFileSystem() = default;
  // Closes every listing still open.
  ~gxFileSystem();
  gxFileSystem(const gxFileSystem&) = delete;
  gxFileSystem& operator=(const gxFileSystem&) = delete;

  bool createDir(const std::string& dir);
  // Only an empty directory goes.
  bool deleteDir(const std::string& dir);
  bool deleteFile(const std::string& file);
  // Overwrites an existing destination. The copy is written to a temporary
  // file beside the destination and renamed over it, so a failed copy leaves
  // the destination as it was; a file is never copied onto itself.
  bool copyFile(const std::string& src, const std::string& dest);
  bool setCurrentDir(const std::string& dir);
  // The current directory with a trailing "/"; "" on failure.
  std::string getCurrentDir();
  // The low 32 bits of a file's size; 0 for a directory or a missing name.
  int32_t getFileSize(const std::string& name);
  // 1 a file, 2 a directory, 0 missing.
  int32_t getFileType(const std::string& name);

  // A listing of the directory; an empty name lists the root. Null when the
  // name is no directory.
  gxDir* openDir(const std::string& dir);
  // Ignores a listing this object does not hold.
  void closeDir(gxDir* dir);

 private:
  std::set<gxDir*> dirs;
};
