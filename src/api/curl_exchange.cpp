#include "api/curl_exchange.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace skelmar::api {
namespace {

using Clock = std::chrono::steady_clock;

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// What the callbacks of one hop see and record.
struct HopState {
  const CurlLibrary* lib = nullptr;
  CURL* easy = nullptr;
  ExchangeResult* result = nullptr;
  int blockStatus = 0;  // status of the header block being received
  bool hasLocation = false;
  bool reserved = false;
  std::chrono::milliseconds tlsLimit{0};
  bool tlsStarted = false;
  Clock::time_point tlsStart{};

  bool discardsBody() const { return isRedirectStatus(result->status) && hasLocation; }
};

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* st = static_cast<HopState*>(user);
  std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    std::size_t space = line.find(' ');
    int status = 0;
    for (std::size_t i = space + 1;
         space != std::string_view::npos && i < line.size() && i < space + 4 &&
         std::isdigit(static_cast<unsigned char>(line[i]));
         ++i)
      status = status * 10 + (line[i] - '0');
    st->blockStatus = status;
    st->hasLocation = false;
  } else if (line == "\r\n" || line == "\n") {
    if (st->blockStatus >= 200) {
      st->result->gotHeaders = true;
      st->result->status = st->blockStatus;
    }
  } else if (startsWithNoCase(line, "location:")) {
    std::string_view value = line.substr(9);
    st->hasLocation = value.find_first_not_of(" \t\r\n") != std::string_view::npos;
  }
  return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* st = static_cast<HopState*>(user);
  const std::size_t n = size * count;
  if (st->discardsBody()) return n;
  try {
    if (!st->reserved) {
      st->reserved = true;
      curl_off_t length = -1;
      // Announced lengths only guide the first allocation; a lying server gets at most 1 GiB.
      if (st->lib->easy_getinfo(st->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
              CURLE_OK &&
          length > 0)
        st->result->body.reserve(static_cast<std::size_t>(std::min<curl_off_t>(length, 1 << 30)));
    }
    st->result->body.append(data, n);
  } catch (const std::bad_alloc&) {
    st->result->outOfMemory = true;
    return 0;  // ends the transfer with a write error
  }
  return n;
}

// Called as each TLS handshake begins.
CURLcode onTlsStart(CURL*, void*, void* user) {
  auto* st = static_cast<HopState*>(user);
  st->tlsStarted = true;
  st->tlsStart = Clock::now();
  return CURLE_OK;
}

// Called regularly while the transfer runs; fails it when a TLS handshake takes too long.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* st = static_cast<HopState*>(user);
  if (!st->tlsStarted) return 0;
  curl_off_t handshakeDone = 0;
  st->lib->easy_getinfo(st->easy, CURLINFO_APPCONNECT_TIME_T, &handshakeDone);
  if (handshakeDone > 0) {
    st->tlsStarted = false;
    return 0;
  }
  if (Clock::now() - st->tlsStart < st->tlsLimit) return 0;
  st->result->tlsTimedOut = true;
  return 1;
}

long millisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return std::max<long>(1, static_cast<long>(left.count()));
}

}  // namespace

Result<CurlSession> CurlSession::open() {
  Result<const CurlLibrary*> lib = loadCurlLibrary();
  if (!lib) return lib.error();
  CURL* easy = (*lib)->easy_init();
  if (easy == nullptr) return Error("libcurl could not create a transfer");
  return CurlSession(*lib, CurlEasy(*lib, easy));
}

ExchangeResult CurlSession::perform(const Exchange& ex) {
  ExchangeResult result;
  CURL* h = easy_.get();
  HopState st{.lib = lib_, .easy = h, .result = &result};
  st.tlsLimit = ex.tlsHandshakeLimit;
  char errorText[CURL_ERROR_SIZE] = {};

  CurlHeaderList headers(lib_);
  for (const std::string& line : ex.headerLines) {
    if (!headers.append(line.c_str())) {
      result.outOfMemory = true;
      result.code = CURLE_OUT_OF_MEMORY;
      return result;
    }
  }

  auto set = lib_->easy_setopt;
  lib_->easy_reset(h);  // keeps the connection cache, clears every option of the last hop
  set(h, CURLOPT_ERRORBUFFER, errorText);
  set(h, CURLOPT_URL, ex.url.c_str());
  set(h, CURLOPT_PROTOCOLS_STR, "http,https");
  set(h, CURLOPT_PATH_AS_IS, 1L);
  set(h, CURLOPT_FOLLOWLOCATION, 0L);
  set(h, CURLOPT_NOSIGNAL, 1L);
  set(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  set(h, CURLOPT_ACCEPT_ENCODING, "gzip");
  set(h, CURLOPT_TIMEOUT_MS, millisecondsLeft(ex.deadline));
  set(h, CURLOPT_CONNECTTIMEOUT_MS,
      std::min(millisecondsLeft(ex.deadline), static_cast<long>(ex.connectLimit.count())));
  set(h, CURLOPT_PROXY, ex.proxy.c_str());  // an empty text also keeps libcurl from reading
  set(h, CURLOPT_NOPROXY, "");              // the environment on its own
  set(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (ex.roots.caFile)
    set(h, CURLOPT_CAINFO, ex.roots.caFile->empty() ? nullptr : ex.roots.caFile->c_str());
  if (ex.roots.caPath) set(h, CURLOPT_CAPATH, ex.roots.caPath->c_str());
  set(h, CURLOPT_HTTPHEADER, headers.get());
  set(h, CURLOPT_HEADERFUNCTION, &onHeader);
  set(h, CURLOPT_HEADERDATA, &st);
  set(h, CURLOPT_WRITEFUNCTION, &onBody);
  set(h, CURLOPT_WRITEDATA, &st);
  set(h, CURLOPT_SSL_CTX_FUNCTION, &onTlsStart);
  set(h, CURLOPT_SSL_CTX_DATA, &st);
  set(h, CURLOPT_NOPROGRESS, 0L);
  set(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
  set(h, CURLOPT_XFERINFODATA, &st);

  if (ex.method == "GET") {
    set(h, CURLOPT_HTTPGET, 1L);
  } else if (ex.method == "HEAD") {
    set(h, CURLOPT_NOBODY, 1L);
  } else if (ex.method != "POST") {
    set(h, CURLOPT_CUSTOMREQUEST, ex.method.c_str());
  }
  if (ex.method == "POST" || ex.body != nullptr) {
    // The exact length goes out as Content-Length; a body is never sent in chunks.
    set(h, CURLOPT_POSTFIELDSIZE_LARGE,
        static_cast<curl_off_t>(ex.body != nullptr ? ex.body->size() : 0));
    set(h, CURLOPT_POSTFIELDS, ex.body != nullptr ? ex.body->data() : "");
  }

  result.code = lib_->easy_perform(h);
  if (result.code != CURLE_OK)
    result.description = errorText[0] != '\0' ? errorText : lib_->easy_strerror(result.code);
  if (result.gotHeaders && isRedirectStatus(result.status)) {
    char* location = nullptr;
    if (lib_->easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
      result.location = location;
  }
  return result;
}

}  // namespace skelmar::api
