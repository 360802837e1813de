// Finding the font file that draws a family: first among the files a
// program added, then among the system's fonts through fontconfig, whose own
// substitutions answer unknown names with a default face.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One face of a font file a program added.
struct FontFileFace {
  std::string family;
  std::string path;
  int32_t index = 0;
  bool bold = false;
  bool italic = false;
};

// The face chosen for a request, and what must be synthesised because the
// family has no such face.
struct FontFace {
  std::string path;
  int32_t index = 0;
  bool synthBold = false;
  bool synthItalic = false;
};

// The scalable faces of a regular font file; empty when it holds none.
std::vector<FontFileFace> readFontFile(const std::string& path);

// The face name a font file name makes available: its file-name part up to
// the first "." ("fonts\Blocky.ttf" gives "Blocky").
std::string faceNameOfFontFile(const std::string& name);

// The face for a family (byte codes of the ANSI page) and style. False only
// when no scalable font can be found at all.
bool findFontFace(const std::string& family, bool bold, bool italic,
                  const std::vector<FontFileFace>& added, FontFace* out);
