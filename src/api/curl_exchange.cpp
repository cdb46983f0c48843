#include "api/curl_exchange.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <new>

namespace skelmar::api {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long kReceiveBufferBytes = 256 << 10;

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string_view trimmedValue(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t begin = s.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return {};
  return s.substr(begin, s.find_last_not_of(kBlanks) - begin + 1);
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
  bool encoded = false;  // the block names a Content-Encoding other than identity
  bool reserved = false;
  std::size_t maxBody = 0;
  std::size_t received = 0;  // body bytes taken so far
  BodySink* sink = nullptr;
  Clock::time_point deadline{};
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
    st->result->rawLocation.clear();
    st->encoded = false;
  } else if (line == "\r\n" || line == "\n") {
    if (st->blockStatus >= 200) {
      st->result->gotHeaders = true;
      st->result->status = st->blockStatus;
    }
  } else if (startsWithNoCase(line, "location:")) {
    // The first one counts, as it does for libcurl.
    const std::string_view value = trimmedValue(line.substr(9));
    if (!st->hasLocation && !value.empty()) {
      try {
        st->result->rawLocation.assign(value);
      } catch (const std::bad_alloc&) {
        st->result->outOfMemory = true;
        return 0;
      }
      st->hasLocation = true;
    }
  } else if (startsWithNoCase(line, "content-encoding:")) {
    std::string_view value = trimmedValue(line.substr(17));
    st->encoded = st->encoded || (!value.empty() && !startsWithNoCase(value, "identity"));
  }
  return size * count;
}

// What a write callback returns to make libcurl end the transfer with CURLE_WRITE_ERROR.
#ifdef CURL_WRITEFUNC_ERROR
constexpr std::size_t kWriteFailed = CURL_WRITEFUNC_ERROR;
#else
constexpr std::size_t kWriteFailed = 0xFFFFFFFF;
#endif

// Takes the next piece of the (decoded) body. libcurl may inflate a small compressed reply into
// a great many calls without looking at its own clock, so the deadline and the size cap are both
// checked here.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* st = static_cast<HopState*>(user);
  const std::size_t n = size * count;
  if (Clock::now() >= st->deadline) {
    st->result->deadlinePassed = true;
    return kWriteFailed;
  }
  if (st->discardsBody()) return n;
  std::string& body = st->result->body;
  // A successful reply goes to the sink when there is one; the body of an error is kept whole.
  const bool sinking = st->sink != nullptr && st->result->status < 400;
  try {
    if (!st->reserved) {
      st->reserved = true;
      curl_off_t length = -1;
      if (st->lib->easy_getinfo(st->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
      // An unencoded body announced larger than the cap cannot fit; a compressed one may inflate
      // to anything, so its length only guides the first allocation, never beyond the cap.
      if (length > 0 && !st->encoded && static_cast<std::uint64_t>(length) > st->maxBody) {
        st->result->tooLarge = true;
        return kWriteFailed;
      }
      if (length > 0 && !sinking)
        body.reserve(std::bit_ceil(static_cast<std::size_t>(
            std::min<std::uint64_t>(static_cast<std::uint64_t>(length), st->maxBody))));
    }
    if (n > st->maxBody - st->received) {
      st->result->tooLarge = true;
      return kWriteFailed;
    }
    st->received += n;
    if (sinking) {
      st->sink->take(std::string_view(data, n));
      return n;
    }
    // Capacities stay powers of two, so that the last doubling before a body of the cap's size
    // copies half of it, and the peak stays near the cap.
    if (body.size() + n > body.capacity()) body.reserve(std::bit_ceil(body.size() + n));
    body.append(data, n);
  } catch (const std::bad_alloc&) {
    st->result->outOfMemory = true;
    return kWriteFailed;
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
  st.maxBody = ex.maxBodyBytes;
  st.sink = ex.bodySink;
  st.deadline = ex.deadline;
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
  // A long reply in larger pieces: fewer reads from the socket, fewer calls into the sink.
  set(h, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  set(h, CURLOPT_USERAGENT, ex.userAgent.c_str());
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
