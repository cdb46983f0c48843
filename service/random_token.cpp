/*
 * Makes random text in two steps: `randomBytes` fetches the bytes, and the public functions encode
 * them or pass its error on. 32 bytes become 43 characters of URL text or 64 hex digits.
 */
#include "service/random_token.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace skelmar::service {
namespace {

Result<std::vector<unsigned char>> randomBytes(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked for, or be interrupted by a signal, so the loop
  // goes on from filled until the buffer is full.
  while (filled < count) {
    ssize_t n = ::getrandom(bytes.data() + filled, count - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error(std::string("getrandom failed: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace

Result<std::string> randomUrlToken(std::size_t bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  Result<std::vector<unsigned char>> random = randomBytes(bytes);
  if (!random) return random.error();
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (unsigned char b : *random) {
    buffer = (buffer << 8) | b;
    bits += 8;
    // bits counts the unread low bits of buffer. The byte 0xFF gives 63, '_', and leaves two bits.
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(buffer >> bits) & 63];
    }
  }
  // The leftover bits are padded with zeros on the right: after 0xFF, binary 11 becomes 110000,
  // 48, so the text is "_w".
  if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 63];
  return out;
}

Result<std::string> randomHex(std::size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  Result<std::vector<unsigned char>> random = randomBytes(bytes);
  if (!random) return random.error();
  std::string out;
  for (unsigned char b : *random) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace skelmar::service
