// Every registered command handler and support routine is reached through a
// thunk: it calls the handler and, if a C++ exception leaves it, ends the run
// without unwinding through program code (see run_context.h).
#pragma once
#include <new>
#include <stdexcept>

#include "core/runtime/prototypes.h"
#include "core/runtime/qnex.h"
#include "core/runtime/run_context.h"

// Outside a run (unit tests calling through the table) the error travels on
// as qnEx instead.
[[noreturn]] void leaveHandler(const char* message, bool reported);

template <auto F>
struct qnThunk;

template <typename R, typename... A, R (*F)(A...)>
struct qnThunk<F> {
  static R call(A... args) {
    const char* message;
    bool reported;
    try {
      return F(args...);
    } catch (const qnEx& e) {
      message = e.message;
      reported = true;
    } catch (const std::bad_alloc&) {
      message = "Out of memory";
      reported = false;
    } catch (const std::length_error&) {
      message = "Out of memory";
      reported = false;
    } catch (...) {
      message = "Unknown runtime exception";
      reported = false;
    }
    leaveHandler(message, reported);
  }
};

// The address to register for a handler or support routine: its thunk,
// remembered with the handler's C prototype.
template <auto F>
void* handler() {
  void* address = reinterpret_cast<void*>(&qnThunk<F>::call);
  rememberPrototype(address, prototypeOf(F));
  return address;
}

// The address to register for a record that program code reads directly.
template <class T>
void* record(T* object) {
  rememberPrototype(object, Prototype{CTypeName<T>::get(), {}, true});
  return object;
}
