/*
 * Links ELF objects into one flat module image. buildModule first pulls in library objects that
 * define still-missing names, repeating until none is added. It then maps each global name to one
 * definition, lays out the kept sections with the entry's section at offset 0, copies their bytes
 * and exports every global. Each relocation leaves its addend in the field and adds a record
 * naming a target: a global, an import or a per-section anchor, split into relative and absolute
 * lists.
 */
#include "tools/qnbuild/module_builder.h"

#include <elf.h>

#include <cstring>
#include <map>
#include <set>

namespace {

// These are the section kinds, in the order they are laid out after the entry. SKIP sections are
// never placed.
enum Placement { SKIP, TEXT, RODATA, DATA, BSS };

struct PlacedSection {
  size_t object;
  size_t section;
  uint64_t offset;
};

// Records where a global name is defined: the index into the combined object list, the section
// index, the offset within that section, and whether the definition is weak.
struct Definition {
  size_t object;
  uint16_t section;
  uint64_t value;
  bool weak;
};

// Gives names to rejected relocation types for error messages only. Types outside this list are
// shown by number.
const char* relocationName(uint32_t type) {
  switch (type) {
    case R_X86_64_GOT32: return "GOT32";
    case R_X86_64_GOTPCREL: return "GOTPCREL";
    case R_X86_64_GOTPCRELX: return "GOTPCRELX";
    case R_X86_64_REX_GOTPCRELX: return "REX_GOTPCRELX";
    case R_X86_64_GOTOFF64: return "GOTOFF64";
    case R_X86_64_GOTPC32: return "GOTPC32";
    case R_X86_64_TLSGD: return "TLSGD";
    case R_X86_64_TLSLD: return "TLSLD";
    case R_X86_64_DTPOFF32: return "DTPOFF32";
    case R_X86_64_GOTTPOFF: return "GOTTPOFF";
    case R_X86_64_TPOFF32: return "TPOFF32";
    case R_X86_64_PC64: return "PC64";
    case R_X86_64_16: return "16";
    case R_X86_64_PC16: return "PC16";
    case R_X86_64_8: return "8";
    case R_X86_64_PC8: return "PC8";
  }
  return nullptr;
}

// Returns false with a reason for sections the module cannot hold. Sections that are not
// allocated, and notes, unwind tables, groups and .eh_frame, return true with SKIP and are left
// out.
bool placementOf(const ElfSection& s, Placement& where, std::string& why) {
  where = SKIP;
  if (!(s.flags & SHF_ALLOC)) return true;
  if (s.type == SHT_NOTE || s.type == SHT_X86_64_UNWIND || s.type == SHT_GROUP ||
      s.name == ".eh_frame")
    return true;
  if (s.flags & SHF_TLS) {
    why = "thread-local data (" + s.name + ") is not supported";
    return false;
  }
  if (s.type == SHT_INIT_ARRAY || s.type == SHT_FINI_ARRAY || s.type == SHT_PREINIT_ARRAY ||
      s.name.rfind(".ctors", 0) == 0 || s.name.rfind(".dtors", 0) == 0) {
    why = "static constructors and destructors (" + s.name + ") are not supported";
    return false;
  }
  // Zero-filled sections go last. PROGBITS sections are sorted by their flags, with executable
  // taking precedence over writable.
  if (s.type == SHT_NOBITS) {
    where = BSS;
  } else if (s.type == SHT_PROGBITS) {
    where = (s.flags & SHF_EXECINSTR) ? TEXT : (s.flags & SHF_WRITE) ? DATA : RODATA;
  } else {
    why = "section " + s.name + " of an unsupported kind";
    return false;
  }
  return true;
}

// Rounds v up to a multiple of a; for example, alignUp(13, 8) is 16. An a of 0 or 1 leaves v
// unchanged.
uint64_t alignUp(uint64_t v, uint64_t a) { return a > 1 ? (v + a - 1) / a * a : v; }

// Writes the low size bytes of value at the given offset. The caller has already checked that the
// field lies inside its section.
void putField(std::vector<uint8_t>& code, uint64_t at, int64_t value, int size) {
  int64_t v = value;
  std::memcpy(code.data() + at, &v, size_t(size));  // little-endian: the low bytes
}

}  // namespace

bool buildModule(const std::vector<ElfObject>& given, const std::vector<ElfObject>& library,
                 const std::string& entry, BuiltModule& out, std::string& error) {
  out = BuiltModule{};
  std::vector<const ElfObject*> objects;
  // These are pointers into given and library, so both must outlive this call. Neither vector is
  // modified.
  for (const ElfObject& o : given) objects.push_back(&o);

  // Which global names each object defines and needs.
  auto defines = [](const ElfObject& o, std::set<std::string>& names) {
    for (const ElfSymbol& s : o.symbols)
      if (s.binding != STB_LOCAL && s.section != SHN_UNDEF && !s.name.empty()) names.insert(s.name);
  };
  auto needs = [](const ElfObject& o, std::set<std::string>& names) {
    for (const ElfSymbol& s : o.symbols)
      if (s.binding != STB_LOCAL && s.section == SHN_UNDEF && !s.name.empty()) names.insert(s.name);
  };
  // A library object is added when it defines a name that some current object needs and none
  // defines. Rescanning after each addition picks up what the added objects need in turn, and each
  // library object is taken at most once.
  std::vector<bool> taken(library.size(), false);
  for (bool added = true; added;) {
    added = false;
    std::set<std::string> defined, wanted;
    for (const ElfObject* o : objects) defines(*o, defined), needs(*o, wanted);
    for (size_t i = 0; i < library.size(); ++i) {
      if (taken[i]) continue;
      std::set<std::string> offers;
      defines(library[i], offers);
      for (const std::string& n : offers)
        if (wanted.count(n) && !defined.count(n)) {
          taken[i] = added = true;
          objects.push_back(&library[i]);
          break;
        }
    }
  }

  // Global definitions.
  std::map<std::string, Definition> globals;
  // A strong definition replaces a weak one, the first weak definition wins among weak ones, and
  // two strong definitions are an error.
  for (size_t oi = 0; oi < objects.size(); ++oi) {
    for (const ElfSymbol& s : objects[oi]->symbols) {
      if (s.binding == STB_LOCAL || s.section == SHN_UNDEF || s.name.empty()) continue;
      // Absolute and common symbols have no section that could be placed in the image.
      if (s.section == SHN_ABS || s.section == SHN_COMMON) {
        error = objects[oi]->path + ": symbol " + s.name +
                (s.section == SHN_ABS ? " is absolute" : " is a common symbol (build with -fno-common)");
        return false;
      }
      bool weak = s.binding == STB_WEAK;
      auto it = globals.find(s.name);
      if (it != globals.end()) {
        if (weak) continue;
        if (!it->second.weak) {
          error = "symbol " + s.name + " is defined twice (" + objects[it->second.object]->path +
                  ", " + objects[oi]->path + ")";
          return false;
        }
      }
      globals[s.name] = Definition{oi, s.section, s.value, weak};
    }
  }

  auto found = globals.find(entry);
  if (found == globals.end()) {
    error = "the entry function " + entry + " is not defined";
    return false;
  }
  // The entry's section is placed at offset 0. A value of 0 therefore puts the entry itself at the
  // start of the image.
  if (found->second.value != 0) {
    error = "the entry function " + entry + " must begin its section (build with -ffunction-sections)";
    return false;
  }

  // Layout: the entry's section first, then code, read-only data, data, zeros.
  std::vector<std::vector<int64_t>> placed(objects.size());  // offset per section, -1 when not kept
  std::vector<std::vector<Placement>> kinds(objects.size());
  for (size_t oi = 0; oi < objects.size(); ++oi) {
    const ElfObject& o = *objects[oi];
    placed[oi].assign(o.sections.size(), -1);
    kinds[oi].resize(o.sections.size());
    for (size_t si = 0; si < o.sections.size(); ++si)
      if (!placementOf(o.sections[si], kinds[oi][si], error)) {
        error = o.path + ": " + error;
        return false;
      }
  }
  uint64_t size = 0;
  // Appends a section at the next offset aligned for it. For example, at size 10 a section aligned
  // to 16 lands at 16. Zero-filled sections take space too.
  auto place = [&](size_t oi, size_t si) {
    const ElfSection& s = objects[oi]->sections[si];
    size = alignUp(size, s.align);
    placed[oi][si] = int64_t(size);
    size += s.size;
  };
  size_t entry_object = found->second.object, entry_section = found->second.section;
  // The entry's section index could lie beyond the object's sections, so it is checked before it
  // is used to index kinds.
  if (entry_section >= objects[entry_object]->sections.size() ||
      kinds[entry_object][entry_section] != TEXT) {
    error = "the entry " + entry + " does not lie in code";
    return false;
  }
  // Placing the entry's section first makes the loop below skip it, because it is already placed.
  place(entry_object, entry_section);
  for (Placement kind : {TEXT, RODATA, DATA, BSS})
    for (size_t oi = 0; oi < objects.size(); ++oi)
      for (size_t si = 0; si < objects[oi]->sections.size(); ++si)
        if (kinds[oi][si] == kind && placed[oi][si] < 0) place(oi, si);
  // Offsets are stored as uint32_t and addends as 32-bit fields, so the image must stay below 2
  // GiB.
  if (size > 0x7fffffff) {
    error = "the module is larger than 2 GiB";
    return false;
  }

  ModuleImage& image = out.image;
  // The image is zero-filled, so BSS sections and alignment gaps need no copying.
  image.code.assign(size_t(size), 0);
  for (size_t oi = 0; oi < objects.size(); ++oi)
    for (size_t si = 0; si < objects[oi]->sections.size(); ++si) {
      const ElfSection& s = objects[oi]->sections[si];
      if (placed[oi][si] >= 0 && !s.data.empty())
        std::memcpy(image.code.data() + placed[oi][si], s.data.data(), s.data.size());
    }

  for (const auto& [name, d] : globals) {
    if (d.section >= objects[d.object]->sections.size() || placed[d.object][d.section] < 0) {
      error = "symbol " + name + " lies in a section that is not kept";
      return false;
    }
    // Exported names get a leading underscore. Each offset is the section's place plus the
    // symbol's value.
    image.symbols.push_back({"_" + name, uint32_t(placed[d.object][d.section] + int64_t(d.value))});
  }

  // Relocations. Targets inside the module that have no global name are
  // reached through one anchor symbol per section.
  std::set<std::string> anchors, imports;
  for (size_t oi = 0; oi < objects.size(); ++oi) {
    const ElfObject& o = *objects[oi];
    for (const ElfRelocation& r : o.relocations) {
      // Relocations in sections that were not kept, such as .eh_frame, are ignored.
      if (r.section >= o.sections.size() || placed[oi][r.section] < 0) continue;
      if (r.type == R_X86_64_NONE) continue;
      const ElfSymbol& sym = o.symbols[r.symbol];
      std::string target;
      int64_t addend = r.addend;
      // A local target becomes an anchor named after the object and section; for example, .2.5 is
      // section 5 of the third object. The symbol's offset within the section moves into the
      // addend, so a value of 0x40 with addend -4 gives 0x3c.
      if (sym.binding == STB_LOCAL) {
        if (sym.section == SHN_UNDEF || sym.section >= o.sections.size() || placed[oi][sym.section] < 0) {
          error = o.path + ": relocation against " + (sym.name.empty() ? "a section" : sym.name) +
                  " that is not kept";
          return false;
        }
        target = "." + std::to_string(oi) + "." + std::to_string(sym.section);
        // Each anchor is exported once, however many relocations use it.
        if (!anchors.count(target)) {
          anchors.insert(target);
          image.symbols.push_back({target, uint32_t(placed[oi][sym.section])});
        }
        addend += int64_t(sym.value);
      } else {
        // A weak undefined name is refused unless some object defines it.
        if (sym.section == SHN_UNDEF && sym.binding == STB_WEAK && !globals.count(sym.name)) {
          error = o.path + ": weak undefined symbol " + sym.name + " is not supported";
          return false;
        }
        target = "_" + sym.name;
        // Names that no object defines become imports, which qnbuild checks against the runtime's
        // registered names.
        if (!globals.count(sym.name)) imports.insert(target);
      }

      int width;
      bool relative;
      // Only 32-bit PC-relative, 32-bit absolute and 64-bit absolute fields are carried. PLT32 is
      // handled exactly like PC32.
      switch (r.type) {
        case R_X86_64_PC32:
        case R_X86_64_PLT32: width = 4, relative = true; break;
        case R_X86_64_32:
        case R_X86_64_32S: width = 4, relative = false; break;
        case R_X86_64_64: width = 8, relative = false; break;
        default: {
          const char* known = relocationName(r.type);
          error = o.path + ": relocation " + (known ? known : "type " + std::to_string(r.type)) +
                  " against " + sym.name + " cannot be carried by a program module";
          return false;
        }
      }
      const ElfSection& s = o.sections[r.section];
      // This uses the same overflow-safe form as the ELF reader: the whole field must fit in its
      // section.
      if (r.offset > s.size || s.size - r.offset < uint64_t(width)) {
        error = o.path + ": relocation outside its section " + s.name;
        return false;
      }
      // The field holds the addend in 32 bits even for 64-bit relocations, so an addend of
      // 0x100000000 is refused.
      if (addend != int32_t(addend)) {
        error = o.path + ": relocation addend against " + sym.name + " does not fit 32 bits";
        return false;
      }
      uint64_t site = uint64_t(placed[oi][r.section]) + r.offset;
      // The field holds the addend; a 64-bit pointer's high word stays zero.
      putField(image.code, site, addend, 4);
      if (width == 8) putField(image.code, site + 4, 0, 4);
      (relative ? image.relative : image.absolute).push_back({target, uint32_t(site)});
    }
  }
  // Every symbol must lie inside the code, even one at the very end.
  for (const ModuleEntry& e : image.symbols)
    if (e.offset >= image.code.size()) image.code.resize(e.offset + 1, 0);

  // Import names come out sorted and without duplicates, each with its underscore prefix.
  out.imports.assign(imports.begin(), imports.end());
  return true;
}
