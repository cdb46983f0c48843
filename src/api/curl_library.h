#pragma once

// libcurl is loaded at the first request rather than linked, so that the many runs that make no
// request (help, version, configuration, shell completion) never pay for loading it and its TLS
// libraries. Only its header is used at build time, for the types and constants.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

#include <utility>

#include "support/error.h"

namespace skelmar::api {

// The libcurl functions this program calls, resolved in the system's libcurl.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_reset) easy_reset = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Loads and initialises libcurl once per process; later calls give the same table.
Result<const CurlLibrary*> loadCurlLibrary();

// Owns an easy handle.
class CurlEasy {
 public:
  CurlEasy() = default;
  CurlEasy(const CurlLibrary* lib, CURL* handle) : lib_(lib), handle_(handle) {}
  CurlEasy(CurlEasy&& o) noexcept : lib_(o.lib_), handle_(std::exchange(o.handle_, nullptr)) {}
  CurlEasy& operator=(CurlEasy&& o) noexcept {
    std::swap(lib_, o.lib_);
    std::swap(handle_, o.handle_);
    return *this;
  }
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
  ~CurlEasy() {
    if (handle_ != nullptr) lib_->easy_cleanup(handle_);
  }
  CURL* get() const { return handle_; }

 private:
  const CurlLibrary* lib_ = nullptr;
  CURL* handle_ = nullptr;
};

// Owns a header list.
class CurlHeaderList {
 public:
  explicit CurlHeaderList(const CurlLibrary* lib) : lib_(lib) {}
  CurlHeaderList(CurlHeaderList&& o) noexcept
      : lib_(o.lib_), list_(std::exchange(o.list_, nullptr)) {}
  CurlHeaderList& operator=(CurlHeaderList&&) = delete;
  CurlHeaderList(const CurlHeaderList&) = delete;
  CurlHeaderList& operator=(const CurlHeaderList&) = delete;
  ~CurlHeaderList() {
    if (list_ != nullptr) lib_->slist_free_all(list_);
  }
  // Adds one "Name: value" line; false when libcurl could not allocate it.
  bool append(const char* line) {
    curl_slist* grown = lib_->slist_append(list_, line);
    if (grown == nullptr) return false;
    list_ = grown;
    return true;
  }
  curl_slist* get() const { return list_; }

 private:
  const CurlLibrary* lib_;
  curl_slist* list_ = nullptr;
};

}  // namespace skelmar::api
