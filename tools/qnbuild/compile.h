// Compiling program sources with gcc into objects a module can be made of.
#pragma once
#include <string>
#include <vector>

// The flags every program source is compiled with: no PIC, small code model,
// freestanding (command names such as fwrite are also C library names), no
// stack protector, no contraction of float arithmetic, one section per
// function so the entry can be placed first.
const std::vector<std::string>& programCompileFlags();

// Runs a program with arguments (no shell); true when it exits with 0.
bool runTool(const std::vector<std::string>& argv, std::string& error);

// Compiles (or assembles) one source into `object`.
bool compileSource(const std::string& source, const std::string& object,
                   const std::vector<std::string>& extra_flags, std::string& error);

// The C library routines gcc may call even in freestanding code (memcpy,
// memset, memmove, memcmp), as C source carried inside every module that
// needs them.
extern const char* const module_libc_source;

bool readFile(const std::string& path, std::vector<unsigned char>& bytes);
bool writeFile(const std::string& path, const std::string& text);
