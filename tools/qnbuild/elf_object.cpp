/*
 * Parses an in-memory relocatable x86-64 ELF file into an ElfObject. It reads the file header,
 * then each section header and its bytes, then the section names, then the first symbol table,
 * then every RELA table. Each read is bounds-checked in a form that cannot overflow, and any
 * problem ends the parse with a message prefixed by the path. Section and symbol indices are kept
 * as raw numbers, so the relocation checks here let later stages index symbols directly.
 */
#include "tools/qnbuild/elf_object.h"

#include <elf.h>

#include <cstring>

namespace {

template <class T>
bool readAt(const std::vector<uint8_t>& bytes, uint64_t offset, T& out) {
  // Comparing against size minus offset avoids overflow. For example, a 64-byte header at offset
  // 10 in a 70-byte file fails, because only 60 bytes remain.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(&out, bytes.data() + offset, sizeof(T));
  return true;
}

// Reads a NUL-terminated name starting at the given offset. It fails when the offset is past the
// table or no terminator follows inside it.
bool stringAt(const ElfSection& table, uint32_t offset, std::string& out) {
  if (offset >= table.data.size()) return false;
  const char* start = reinterpret_cast<const char*>(table.data.data()) + offset;
  const void* zero = std::memchr(start, 0, table.data.size() - offset);
  if (!zero) return false;
  out.assign(start, static_cast<const char*>(zero));
  return true;
}

}  // namespace

bool readElfObject(const std::string& path, const std::vector<uint8_t>& bytes, ElfObject& out,
                   std::string& error) {
  // Resetting first means a failed parse leaves no data from an earlier object.
  out = ElfObject{};
  out.path = path;
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };

  Elf64_Ehdr header;
  if (!readAt(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return fail("not an ELF file");
  if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
      header.e_machine != EM_X86_64)
    return fail("not an x86-64 object");
  if (header.e_type != ET_REL) return fail("not a relocatable object");
  // This check guards the fixed-stride section header reads below.
  if (header.e_shentsize != sizeof(Elf64_Shdr)) return fail("unexpected section header size");

  std::vector<Elf64_Shdr> headers(header.e_shnum);
  for (unsigned i = 0; i < header.e_shnum; ++i)
    if (!readAt(bytes, header.e_shoff + uint64_t(i) * sizeof(Elf64_Shdr), headers[i]))
      return fail("section headers outside the file");

  out.sections.resize(headers.size());
  for (size_t i = 0; i < headers.size(); ++i) {
    const Elf64_Shdr& h = headers[i];
    ElfSection& s = out.sections[i];
    s.type = h.sh_type;
    s.flags = h.sh_flags;
    s.size = h.sh_size;
    // An alignment of 0 means none in ELF. Storing 1 lets later alignment arithmetic divide
    // without special cases.
    s.align = h.sh_addralign ? h.sh_addralign : 1;
    s.link = h.sh_link;
    s.info = h.sh_info;
    // NOBITS and NULL sections own no file bytes, so their data stays empty.
    if (h.sh_type != SHT_NOBITS && h.sh_type != SHT_NULL) {
      if (h.sh_offset > bytes.size() || bytes.size() - h.sh_offset < h.sh_size)
        return fail("section data outside the file");
      s.data.assign(bytes.begin() + long(h.sh_offset), bytes.begin() + long(h.sh_offset + h.sh_size));
    }
  }
  // Without a valid name table, every section name stays empty.
  if (header.e_shstrndx < out.sections.size()) {
    const ElfSection& names = out.sections[header.e_shstrndx];
    for (size_t i = 0; i < headers.size(); ++i)
      if (!stringAt(names, headers[i].sh_name, out.sections[i].name) && headers[i].sh_name)
        return fail("bad section name");
  }

  for (size_t i = 0; i < out.sections.size(); ++i) {
    const ElfSection& s = out.sections[i];
    if (s.type != SHT_SYMTAB) continue;
    if (s.link >= out.sections.size()) return fail("symbol table without names");
    const ElfSection& names = out.sections[s.link];
    // Trailing bytes that do not make up a whole entry are ignored.
    size_t count = s.data.size() / sizeof(Elf64_Sym);
    for (size_t k = 0; k < count; ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, s.data.data() + k * sizeof(Elf64_Sym), sizeof sym);
      ElfSymbol symbol;
      if (sym.st_name && !stringAt(names, sym.st_name, symbol.name)) return fail("bad symbol name");
      symbol.binding = ELF64_ST_BIND(sym.st_info);
      symbol.type = ELF64_ST_TYPE(sym.st_info);
      // st_shndx is kept raw, so SHN_ABS and SHN_COMMON pass through for the builder to judge.
      symbol.section = sym.st_shndx;
      symbol.value = sym.st_value;
      symbol.size = sym.st_size;
      out.symbols.push_back(symbol);
    }
    break;  // a relocatable object has one symbol table
  }

  for (size_t i = 0; i < out.sections.size(); ++i) {
    const ElfSection& s = out.sections[i];
    // REL entries have no explicit addend, so only RELA tables are accepted.
    if (s.type == SHT_REL) return fail("REL relocations are not supported");
    if (s.type != SHT_RELA) continue;
    if (s.info >= out.sections.size()) return fail("relocations for a missing section");
    size_t count = s.data.size() / sizeof(Elf64_Rela);
    for (size_t k = 0; k < count; ++k) {
      Elf64_Rela r;
      std::memcpy(&r, s.data.data() + k * sizeof(Elf64_Rela), sizeof r);
      // The relocation's section is sh_info, the index of the section being patched.
      ElfRelocation rel{s.info, r.r_offset, uint32_t(ELF64_R_TYPE(r.r_info)),
                        uint32_t(ELF64_R_SYM(r.r_info)), r.r_addend};
      // The symbol list is complete by now, so this check holds for every stored relocation.
      if (rel.symbol >= out.symbols.size()) return fail("relocation names a missing symbol");
      out.relocations.push_back(rel);
    }
  }
  return true;
}
