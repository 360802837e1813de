// The C prototype that program code sees for each registered handler and
// record, kept at registration so the program header can be generated from
// the runtime's own table.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

struct Prototype {
  std::string result;               // C type of the result ("void" for none)
  std::vector<std::string> params;  // C types of the parameters
  bool isData = false;              // a record: `result` is its type
};

void rememberPrototype(const void* address, const Prototype& prototype);
// Null for an address registered without a prototype.
const Prototype* findPrototype(const void* address);

// The C spelling of a type that crosses into program code. Each record type
// declares its own with QN_C_TYPE.
template <class T>
struct CTypeName;
#define QN_C_TYPE(T, text)                            \
  template <>                                         \
  struct CTypeName<T> {                               \
    static std::string get() { return text; }         \
  }
QN_C_TYPE(void, "void");
QN_C_TYPE(int32_t, "int32_t");
QN_C_TYPE(uint32_t, "uint32_t");
QN_C_TYPE(float, "float");
QN_C_TYPE(char, "char");
QN_C_TYPE(uint8_t, "uint8_t");
template <class T>
struct CTypeName<T*> {
  static std::string get() { return CTypeName<T>::get() + "*"; }
};
template <class T>
struct CTypeName<const T> {
  static std::string get() { return "const " + CTypeName<T>::get(); }
};

template <typename R, typename... A>
Prototype prototypeOf(R (*)(A...)) {
  return Prototype{CTypeName<R>::get(), {CTypeName<A>::get()...}, false};
}
