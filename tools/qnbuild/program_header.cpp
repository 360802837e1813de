/*
 * Builds the C header for program code from every name the runtime registers through linkRuntime.
 * Names starting with "_" are looked up as prototypes and become either extern record declarations
 * or support-routine prototypes. All other names are parsed as command signatures and declared
 * under a lowercased name prefixed with "f". The three groups follow the shared record layout
 * text, inside include guards and an extern "C" block.
 */
#include "tools/qnbuild/program_header.h"

#include <set>
#include <vector>

#include "core/runtime/lifecycle.h"
#include "core/runtime/prototypes.h"
#include "core/runtime/signature.h"

extern const char* const records_header_text;

namespace {

struct Entry {
  const char* name;
  void* address;
};
// Non-null only while programHeader runs linkRuntime; collect dereferences it, so collect must not
// be called at any other time.
std::vector<Entry>* collected = nullptr;
void collect(const char* name, void* address) { collected->push_back({name, address}); }

const char* cType(char mark) {
  // Any mark other than '%', '#' or '$' yields "void", so '%' gives "int32_t" and a missing result
  // mark gives "void".
  return mark == '%' ? "int32_t" : mark == '#' ? "float" : mark == '$' ? "qnStr*" : "void";
}

std::string parameterName(const std::string& name) {
  static const std::set<std::string> keywords = {
      "auto",   "break",  "case",    "char",   "const",    "continue", "default",  "do",
      "double", "else",   "enum",    "extern", "float",    "for",      "goto",     "if",
      "inline", "int",    "long",    "register", "restrict", "return", "short",    "signed",
      "sizeof", "static", "struct",  "switch", "typedef",  "union",    "unsigned", "void",
      "volatile", "while", "_Bool"};
  // A parameter named after a C keyword gets a trailing "_", so "int" becomes "int_" and the
  // declaration stays valid C.
  return keywords.count(name) ? name + "_" : name;
}

}  // namespace

bool programHeader(std::string& header, std::string& error) {
  std::vector<Entry> entries;
  collected = &entries;
  linkRuntime(collect);
  collected = nullptr;

  std::string commands, routines, records;
  for (const Entry& e : entries) {
    if (e.name[0] == '_') {
      const Prototype* p = findPrototype(e.address);
      if (!p) {
        error = std::string("no prototype was registered for ") + e.name;
        return false;
      }
      if (p->isData) {
        records += "extern " + p->result + " " + e.name + ";\n";
        continue;
      }
      std::string line = p->result + " " + e.name + "(";
      for (size_t i = 0; i < p->params.size(); ++i)
        line += (i ? ", " : "") + p->params[i] + " a" + std::to_string(i);
      // An empty list is written "(void)" because "()" in C leaves the parameters unspecified.
      routines += line + (p->params.empty() ? "void);\n" : ");\n");
      continue;
    }
    Signature sig;
    if (!parseSignature(e.name, sig)) {
      error = std::string("malformed command signature ") + e.name;
      return false;
    }
    std::string name = "f";
    // Only ASCII A-Z are lowered, so a command named "Print" is declared as "fprint".
    for (char c : sig.name) name += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string line = std::string(cType(sig.result)) + " " + name + "(";
    for (size_t i = 0; i < sig.params.size(); ++i) {
      const Signature::Param& p = sig.params[i];
      line += (i ? ", " : "") + std::string(cType(p.type)) + " " + parameterName(p.name);
      // C has no default arguments, so the default survives only as a comment.
      if (p.hasDefault) line += " /* =" + p.defaultValue + " */";
    }
    commands += line + (sig.params.empty() ? "void);" : ");") + "  /* " + e.name + " */\n";
  }

  header = "/* The program interface of the runtime, generated from its registration table. */\n"
           "#ifndef QUARN_H\n#define QUARN_H\n\n";
  header += records_header_text;
  header += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
  header += "/* Records */\n" + records + "\n";
  header += "/* Support routines */\n" + routines + "\n";
  header += "/* Commands */\n" + commands;
  header += "\n#ifdef __cplusplus\n}\n#endif\n#endif\n";
  return true;
}
