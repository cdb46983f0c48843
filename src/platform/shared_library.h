#pragma once

#include <string>

#include "support/error.h"

namespace skelmar::platform {

// A shared library loaded at run time. It stays loaded for the rest of the process: libraries
// such as OpenSSL register exit handlers that must still find their code when the process ends.
class SharedLibrary {
 public:
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // Loads the library by its file name, searched where the system looks for libraries.
  static Result<SharedLibrary> open(const std::string& name);

  // The address of a function or variable, or null when the library does not export it.
  void* symbol(const char* name) const;

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace skelmar::platform
