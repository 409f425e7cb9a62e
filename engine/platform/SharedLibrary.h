#pragma once

#include <optional>
#include <string>
#include <utility>

namespace engine {

// A shared object loaded at run time, for the libraries only some runs need (sound, network, the
// window): a run that never needs one never maps it, nor the dozens of libraries it pulls in. Once
// loaded it stays until the process ends, as its threads and handlers may outlive any one user.
class SharedLibrary {
 public:
  // Nothing (with the loader's reason) when the file or a library it needs is missing. Every symbol of
  // the library is resolved now, so a later call never fails half-way.
  static std::optional<SharedLibrary> open(const std::string& file, std::string* reason = nullptr);

  // Null when the library has no such symbol.
  void* symbol(const char* name) const;
  // Sets `function` to the library's `name`; false (and the reason) when it has none.
  template <class Function>
  bool bind(Function& function, const char* name, std::string* reason = nullptr) const {
    function = reinterpret_cast<Function>(symbol(name));
    if (!function && reason) *reason = file_ + " has no " + name;
    return function != nullptr;
  }

 private:
  SharedLibrary(void* handle, std::string file) : handle_(handle), file_(std::move(file)) {}

  void* handle_;
  std::string file_;
};

// A table of one library's functions, filled once by `bindAll(library, table, reason)`: what a wrapper
// such as OpenAl or Curl keeps in a function-local static and hands out while it is complete.
template <class Table>
class FunctionTable {
 public:
  template <class BindAll>
  FunctionTable(const char* file, BindAll bindAll) {
    if (std::optional<SharedLibrary> library = SharedLibrary::open(file, &reason_))
      complete_ = bindAll(*library, table_, &reason_);
  }

  // Null (and the reason) when the library or one of its functions was missing.
  const Table* get(std::string* reason) const {
    if (!complete_ && reason) *reason = reason_;
    return complete_ ? &table_ : nullptr;
  }

 private:
  Table table_;
  bool complete_ = false;
  std::string reason_;
};

}  // namespace engine
