// qnbuild: builds program modules and the executables that carry them.
//
//   qnbuild [options] -o OUT SOURCES...        an executable carrying the program
//   qnbuild --module [options] -o OUT SOURCES... the module file only
//   qnbuild --pack RUNTIME MODULE -o OUT        pack an existing module
//   qnbuild --header                            print the program header
//
// Options: --runtime PATH (the runtime executable to copy; default: qnrun
// beside qnbuild), --allow-undefined (leave unknown names for the runtime's
// linker to report), -I DIR, -D NAME[=VALUE], -O LEVEL, -g.
// SOURCES are C (.c) or assembly (.s, .S) files, or objects (.o).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/module/import_name.h"
#include "core/module/resource.h"
#include "core/runtime/lifecycle.h"
#include "tools/qnbuild/compile.h"
#include "tools/qnbuild/module_builder.h"
#include "tools/qnbuild/program_header.h"

namespace fs = std::filesystem;

namespace {

// Prints the message with the tool's prefix and returns exit status 1, so callers can write return
// fail(...).
int fail(const std::string& message) {
  std::fprintf(stderr, "qnbuild: %s\n", message.c_str());
  return 1;
}

// Resolves the running executable through /proc and names qnrun beside it. If the link cannot be
// read, the parent path is empty and the result is the bare name qnrun.
std::string defaultRuntime() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "qnrun").string();
}

// collectImport reaches the set through this pointer. main sets it only around its linkRuntime
// call and leaves it null otherwise.
std::set<std::string>* registered_names = nullptr;
// Stores each registered name in importName form, so it can be compared with the module's import
// names.
void collectImport(const char* name, void*) { registered_names->insert(importName(name)); }

// Makes a unique folder under TMPDIR, or under /tmp when TMPDIR is unset or empty, and removes it
// with all its contents on destruction. path stays empty if mkdtemp failed.
struct TempDir {
  std::string path;
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/qnbuild.XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy.
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data())) path = buffer.data();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Copies the runtime to out with the module attached as an RCDATA resource under the program id,
// then makes the result executable.
bool pack(const std::string& runtime, const std::vector<uint8_t>& module, const std::string& out,
          std::string& error) {
  if (!writeWithResources(runtime, out, {{RESOURCE_RCDATA, PROGRAM_RESOURCE_ID, module}}, error))
    return false;
  chmod(out.c_str(), 0755);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, runtime = defaultRuntime();
  bool module_only = false, allow_undefined = false;
  std::vector<std::string> sources, flags;

  // --header is recognised only when it is the sole argument.
  if (args.size() == 1 && args[0] == "--header") {
    std::string header, error;
    if (!programHeader(header, error)) return fail(error);
    std::fputs(header.c_str(), stdout);
    return 0;
  }
  // --pack uses fixed positions. For example, qnbuild --pack qnrun m.mod -o game gives five
  // arguments, with -o at index 3.
  if (!args.empty() && args[0] == "--pack") {
    if (args.size() != 5 || args[3] != "-o") return fail("usage: qnbuild --pack RUNTIME MODULE -o OUT");
    std::vector<unsigned char> module;
    if (!readFile(args[2], module)) return fail("cannot read " + args[2]);
    std::string error;
    if (!pack(args[1], module, args[4], error)) return fail(error);
    return 0;
  }

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it. It returns false when the
    // option is the last argument.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "-o") {
      if (!value(out)) return fail("-o needs a file name");
    } else if (a == "--module") {
      module_only = true;
    } else if (a == "--allow-undefined") {
      allow_undefined = true;
    } else if (a == "--runtime") {
      if (!value(runtime)) return fail("--runtime needs a path");
    } else if (a == "-I" || a == "-D") {
      std::string v;
      if (!value(v)) return fail(a + " needs a value");
      // Joins the separated form into gcc's attached form, so -I inc becomes -Iinc.
      flags.push_back(a + v);
    } else if (a.rfind("-I", 0) == 0 || a.rfind("-D", 0) == 0 || a.rfind("-O", 0) == 0 || a == "-g") {
      flags.push_back(a);
    } else if (!a.empty() && a[0] == '-') {
      return fail("unknown option " + a);
    } else {
      sources.push_back(a);
    }
  }
  if (out.empty() || sources.empty()) return fail("usage: qnbuild [options] -o OUT SOURCES...");

  TempDir temp;
  if (temp.path.empty()) return fail("cannot make a temporary folder");
  std::string header, error;
  if (!programHeader(header, error)) return fail(error);
  // Every compile then finds the generated quarn.h through the -I on the temporary folder added
  // next.
  if (!writeFile(temp.path + "/quarn.h", header)) return fail("cannot write the program header");
  flags.push_back("-I" + temp.path);

  // library holds a single object: the module C library built below.
  std::vector<ElfObject> objects, library(1);
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string object = sources[i];
    fs::path source(sources[i]);
    // Anything not ending in .o is compiled to a numbered object in the temporary folder. The
    // index keeps apart sources that share a name but come from different folders.
    if (source.extension() != ".o") {
      object = temp.path + "/" + std::to_string(i) + ".o";
      if (!compileSource(sources[i], object, flags, error)) return fail(error);
    }
    std::vector<unsigned char> bytes;
    if (!readFile(object, bytes)) return fail("cannot read " + object);
    objects.emplace_back();
    // Errors are reported under the source's name rather than the temporary object's.
    if (!readElfObject(sources[i], bytes, objects.back(), error)) return fail(error);
  }
  std::string libc_source = temp.path + "/libc.c", libc_object = temp.path + "/libc.o";
  std::vector<unsigned char> libc_bytes;
  // The C library is compiled with only the fixed flags, without the user's -I, -D or -O.
  if (!writeFile(libc_source, module_libc_source) ||
      !compileSource(libc_source, libc_object, {}, error) || !readFile(libc_object, libc_bytes) ||
      !readElfObject("(module C library)", libc_bytes, library[0], error))
    return fail(error.empty() ? "cannot build the module C library" : error);

  BuiltModule built;
  // qnmain must be defined and must begin its section, because the builder places it at offset 0.
  if (!buildModule(objects, library, "qnmain", built, error)) return fail(error);
  // Collects every name the runtime registers, then fails with a list of any module imports
  // missing from it.
  if (!allow_undefined) {
    std::set<std::string> known;
    registered_names = &known;
    linkRuntime(collectImport);
    registered_names = nullptr;
    std::string unknown;
    for (const std::string& name : built.imports)
      if (!known.count(name)) unknown += " " + name;
    if (!unknown.empty()) return fail("undefined names the runtime does not register:" + unknown);
  }
  std::vector<uint8_t> module = writeModuleImage(built.image);

  // With --module only the bare module file is written; otherwise the module is packed into a copy
  // of the runtime.
  if (module_only) {
    if (!writeFile(out, std::string(module.begin(), module.end()))) return fail("cannot write " + out);
    return 0;
  }
  if (!pack(runtime, module, out, error)) return fail(error);
  return 0;
}
