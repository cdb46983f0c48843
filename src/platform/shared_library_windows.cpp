#include <windows.h>

#include <utility>

#include "platform/shared_library.h"
#include "platform/system_error_windows.h"
#include "platform/wide_text_windows.h"

namespace skelmar::platform {

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  std::swap(handle_, other.handle_);
  return *this;
}

// The library is never freed: it stays loaded until the process ends.
SharedLibrary::~SharedLibrary() = default;

// Searched in the program's own directory first, then in the system's directories and PATH.
Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  HMODULE handle = ::LoadLibraryW(widen(name).c_str());
  if (handle == nullptr)
    return Error("cannot load " + name + ": " + systemMessage(::GetLastError()));
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
}

}  // namespace skelmar::platform
