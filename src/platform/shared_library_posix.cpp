/*
 * Wraps dlopen, dlsym and dlclose in a movable owner, where a null handle marks an object that was
 * moved from.
 */
#include <dlfcn.h>

#include <utility>

#include "platform/shared_library.h"

namespace skelmar::platform {

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  // The old handle passes to `other`, whose destructor closes it.
  std::swap(handle_, other.handle_);
  return *this;
}

// The library was opened with RTLD_NODELETE, so closing the handle never unmaps its code.
SharedLibrary::~SharedLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  // RTLD_LAZY puts off resolving functions until their first call; RTLD_LOCAL keeps the library's
  // symbols from resolving references in libraries loaded later.
  void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    return Error("cannot load " + name + ": " + (why != nullptr ? why : "unknown error"));
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const {
  return ::dlsym(handle_, name);
}

}  // namespace skelmar::platform
