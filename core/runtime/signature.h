// Command signatures: an optional result mark ("%" integer, "#" float, "$"
// string), the command name, then per parameter a mark, its name and an
// optional "=" default: "%LoadTexture$file%flags=1".
#pragma once
#include <string>
#include <vector>

struct Signature {
  struct Param {
    char type;  // '%', '#' or '$'
    std::string name;
    std::string defaultValue;  // empty when the parameter has none
    bool hasDefault = false;
  };
  char result = 0;  // 0 for none
  std::string name;
  std::vector<Param> params;
};

// False when the text does not follow the grammar.
bool parseSignature(const char* text, Signature& out);
