/*
 * Compresses and decompresses gzip data in memory with zlib. Each function sets up a ZStream,
 * points it at its whole input and drains a fixed buffer into a string, round after round. A
 * ZStream whose set-up failed must not be used, so ok() is checked first; a failure there gives
 * empty strings or no value.
 */
#include "testlib/gzip.h"

#include <zlib.h>

#include <array>

namespace skelmar::testlib {

namespace {

// zlib's window bits for a deflate stream wrapped in a gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;

// A z_stream set up for compressing or decompressing, ended when it goes away.
class ZStream {
 public:
  enum class Mode { kCompress, kDecompress };
  explicit ZStream(Mode mode) : mode_(mode) {
    ok_ = mode == Mode::kCompress ? deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED,
                                                 kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) == Z_OK
                                  : inflateInit2(&z_, kGzipWindowBits) == Z_OK;
  }
  ~ZStream() {
    // After a failed set-up there is nothing to free; otherwise the end call has to match the init
    // call, which is why the mode is kept.
    if (!ok_) return;
    if (mode_ == Mode::kCompress)
      deflateEnd(&z_);
    else
      inflateEnd(&z_);
  }
  // A copy would share zlib's internal state and end it a second time.
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;

  bool ok() const { return ok_; }
  z_stream* get() { return &z_; }

 private:
  Mode mode_;
  // Zeroed before the constructor's body runs: zlib reads the allocator fields during set-up and
  // takes null ones to mean its own allocator.
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

std::string gzipCompress(std::string_view bytes) {
  ZStream z(ZStream::Mode::kCompress);
  std::string out;
  if (!z.ok()) return out;
  z.get()->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.get()->avail_in = static_cast<uInt>(bytes.size());
  std::array<char, 16384> buffer;
  int rc = Z_OK;
  // With Z_FINISH, deflate() returns Z_OK while output is still waiting for room and Z_STREAM_END
  // once the trailer is out, which ends the loop.
  while (rc == Z_OK) {
    z.get()->next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.get()->avail_out = static_cast<uInt>(buffer.size());
    rc = deflate(z.get(), Z_FINISH);
    out.append(buffer.data(), buffer.size() - z.get()->avail_out);
  }
  return out;
}

EndlessGzip endlessGzip(std::string_view bytes) {
  ZStream z(ZStream::Mode::kCompress);
  EndlessGzip out;
  if (!z.ok()) return out;
  std::array<char, 16384> buffer;
  // Both rounds use one stream, so the gzip header lands in the head alone. Z_FINISH is never
  // passed, so no trailer closes the stream.
  for (std::string* target : {&out.head, &out.piece}) {
    z.get()->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.get()->avail_in = static_cast<uInt>(bytes.size());
    // A completely filled buffer may mean that more output is pending, so deflate() is called
    // again with the same flush until some room is left over.
    do {
      z.get()->next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.get()->avail_out = static_cast<uInt>(buffer.size());
      deflate(z.get(), Z_FULL_FLUSH);
      target->append(buffer.data(), buffer.size() - z.get()->avail_out);
    } while (z.get()->avail_out == 0);
  }
  return out;
}

std::optional<std::string> gzipDecompress(std::string_view stream) {
  ZStream z(ZStream::Mode::kDecompress);
  if (!z.ok()) return std::nullopt;
  z.get()->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.get()->avail_in = static_cast<uInt>(stream.size());
  std::string out;
  std::array<char, 16384> buffer;
  for (;;) {
    z.get()->next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.get()->avail_out = static_cast<uInt>(buffer.size());
    int rc = inflate(z.get(), Z_NO_FLUSH);
    out.append(buffer.data(), buffer.size() - z.get()->avail_out);
    if (rc == Z_STREAM_END) break;
    // Z_BUF_ERROR here means the input ended before the stream did.
    if (rc != Z_OK) return std::nullopt;
  }
  // A second gzip member counts as such bytes too, because inflate() stops at the end of the
  // first.
  if (z.get()->avail_in != 0) return std::nullopt;  // bytes after the end of the stream
  return out;
}

}  // namespace skelmar::testlib
