#include "api/curl_library.h"

#include <optional>
#include <span>

#include "platform/shared_library.h"

namespace skelmar::api {
namespace {

// The file names the system's libcurl goes by, tried in this order. On Windows, curl's own
// builds call it libcurl-x64.dll and most other builds libcurl.dll.
// When none loads, the error says what to install.
#ifdef _WIN32
constexpr const char* kLibraryNames[] = {"libcurl-x64.dll", "libcurl.dll"};
constexpr const char* kInstallHint =
    "libcurl, the HTTP library this program uses, could not be loaded; put libcurl-x64.dll "
    "(from curl for Windows) next to skelmar.exe or in a folder on PATH";
#else
constexpr const char* kLibraryNames[] = {"libcurl.so.4"};
constexpr const char* kInstallHint =
    "libcurl, the HTTP library this program uses, could not be loaded; install the package "
    "that provides libcurl.so.4 (libcurl4 on Debian and Ubuntu)";
#endif

template <class Fn>
bool resolve(const platform::SharedLibrary& lib, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(lib.symbol(name));
  return fn != nullptr;
}

// The first of kLibraryNames that loads; when none does, the reason the first one failed.
Result<platform::SharedLibrary> openLibrary() {
  Result<platform::SharedLibrary> first = platform::SharedLibrary::open(kLibraryNames[0]);
  if (first) return first;
  for (const char* name : std::span(kLibraryNames).subspan(1)) {
    if (Result<platform::SharedLibrary> other = platform::SharedLibrary::open(name)) return other;
  }
  return first;
}

Result<CurlLibrary> load(const platform::SharedLibrary& lib) {
  CurlLibrary c;
  const bool all = resolve(lib, "curl_global_init", c.global_init) &&
                   resolve(lib, "curl_easy_init", c.easy_init) &&
                   resolve(lib, "curl_easy_cleanup", c.easy_cleanup) &&
                   resolve(lib, "curl_easy_reset", c.easy_reset) &&
                   resolve(lib, "curl_easy_setopt", c.easy_setopt) &&
                   resolve(lib, "curl_easy_perform", c.easy_perform) &&
                   resolve(lib, "curl_easy_getinfo", c.easy_getinfo) &&
                   resolve(lib, "curl_easy_strerror", c.easy_strerror) &&
                   resolve(lib, "curl_slist_append", c.slist_append) &&
                   resolve(lib, "curl_slist_free_all", c.slist_free_all);
  if (!all) return Error("libcurl lacks a function this program needs");
  if (CURLcode rc = c.global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK)
    return Error("libcurl could not be initialised: " + std::string(c.easy_strerror(rc)));
  return c;
}

}  // namespace

Result<const CurlLibrary*> loadCurlLibrary() {
  // Loaded once; a failure is remembered too, so that it is reported the same way every time.
  static const Result<CurlLibrary> loaded = []() -> Result<CurlLibrary> {
    static std::optional<platform::SharedLibrary> library;
    Result<platform::SharedLibrary> opened = openLibrary();
    if (!opened) return Error::wrap(kInstallHint, opened.error());
    library.emplace(std::move(opened).value());
    return load(*library);
  }();
  if (!loaded) return loaded.error();
  return &loaded.value();
}

}  // namespace skelmar::api
