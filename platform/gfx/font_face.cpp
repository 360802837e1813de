/*
 * Chooses the font file and face index for a family and style, first among faces read from added
 * files, then from fontconfig's sorted list of system fonts. When the chosen face lacks the
 * requested weight or slant, the result asks the rasteriser to synthesise it. The added faces come
 * from readFontFile, which lists a file's scalable faces through FreeType.
 */
#include "platform/gfx/font_face.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/gfx/font_charset.h"
#include "platform/runtime/path_resolver.h"

namespace {

// Case-insensitive for ASCII letters only; every other byte, including each UTF-8 byte, must match
// exactly.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool fromAddedFiles(const std::string& family, bool bold, bool italic,
                    const std::vector<FontFileFace>& added, FontFace* out) {
  // The added faces hold FreeType's family names, so the request is compared as UTF-8.
  const std::string utf8 = ansiToUtf8(family);
  const FontFileFace* best = nullptr;
  int best_score = -1;
  for (const FontFileFace& f : added) {
    if (!sameName(f.family, utf8)) continue;
    // Weight counts twice as much as slant, so a bold request prefers a bold upright face (2) over
    // a regular italic one (1); ties keep the first face added.
    int score = (f.bold == bold) * 2 + (f.italic == italic);
    if (score > best_score) {
      best = &f;
      best_score = score;
    }
  }
  if (!best) return false;
  out->path = best->path;
  out->index = best->index;
  // Only a missing style is synthesised; a bold face chosen for a regular request stays bold.
  out->synthBold = bold && !best->bold;
  out->synthItalic = italic && !best->italic;
  return true;
}

bool fromFontconfig(const std::string& family, bool bold, bool italic, FontFace* out) {
  if (!FcInit()) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  std::string utf8 = ansiToUtf8(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Substitutions must be applied before sorting; with trimming off, FcFontSort orders every font,
  // so an unknown name still yields some face.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!sorted) return false;

  // The best match that FreeType can scale; bitmap-only fonts are passed over.
  bool found = false;
  for (int i = 0; i < sorted->nfont && !found; ++i) {
    FcPattern* font = sorted->fonts[i];
    FcBool scalable = FcFalse;
    FcChar8* file = nullptr;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    // Defaults stand in when a pattern lacks one of these properties.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    // The file string belongs to the font set, so it is copied before the set is destroyed.
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    // Any weight below demibold counts as not bold; any slant other than roman, such as oblique,
    // counts as italic.
    out->synthBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    out->synthItalic = italic && slant == FC_SLANT_ROMAN;
    found = true;
  }
  FcFontSetDestroy(sorted);
  return found;
}

}  // namespace

std::vector<FontFileFace> readFontFile(const std::string& path) {
  std::vector<FontFileFace> faces;
  // Only regular files: a pipe or a device would never end.
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return faces;
  FT_Library library;
  if (FT_Init_FreeType(&library)) return faces;
  // The count starts at 1 and is replaced by the first face's num_faces; at most 64 faces are
  // read, and a face that fails to open ends the scan with the faces found so far.
  FT_Long count = 1;
  for (FT_Long i = 0; i < count && i < 64; ++i) {
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), i, &face)) break;
    count = face->num_faces;
    if (FT_IS_SCALABLE(face) && face->family_name) {
      FontFileFace f;
      f.family = face->family_name;
      f.path = path;
      f.index = int32_t(i);
      f.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
      f.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
      faces.push_back(f);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return faces;
}

// Takes the text after the last separator; a name without a "." keeps the whole file name.
std::string faceNameOfFontFile(const std::string& name) {
  size_t start = 0;
  for (size_t i = 0; i < name.size(); ++i)
    if (isPathSeparator(name[i])) start = i + 1;
  std::string file = name.substr(start);
  return file.substr(0, file.find('.'));
}

bool findFontFace(const std::string& family, bool bold, bool italic,
                  const std::vector<FontFileFace>& added, FontFace* out) {
  if (fromAddedFiles(family, bold, italic, added, out)) return true;
  return fromFontconfig(family, bold, italic, out);
}
