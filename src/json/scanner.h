#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/error.h"
#include "support/utf8.h"

// The one JSON grammar of this program. Scanner walks a text once, without recursion, and hands
// what it finds to a sink; the Document builder and the event reader are its two sinks.
namespace skelmar::json::detail {

// Deepest nesting of arrays and objects a text may have.
inline constexpr std::size_t kMaxDepth = 10000;

// The value of a number: the nearest double, or an infinity of the number's sign (and tooLarge)
// when the number is too large for a double. A number too small for one is (signed) zero.
struct NumberValue {
  double value;
  bool tooLarge;
};
// Converts the text of a number that follows the JSON grammar.
NumberValue convertNumber(std::string_view text);

// The messages of the syntax errors. `offset` is where the offending character begins in `text`.
Error invalidCharacter(std::string_view text, std::size_t offset, std::string_view context);
Error literalMismatch(std::string_view text, std::size_t offset, std::string_view literal,
                      char expected);
Error unexpectedEnd();
Error nestingTooDeep();

inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Most tokens follow one another without white space: a byte above the blank ends the skip at once.
inline const char* skipSpace(const char* p, const char* end) {
  while (p != end && static_cast<unsigned char>(*p) <= ' ' &&
         (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
    ++p;
  return p;
}

// Whether a byte stands for itself inside a string and needs no further look.
inline bool isPlainStringByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x20 && b < 0x80 && b != '"' && b != '\\';
}

#if defined(__SSE2__)
// Of the sixteen bytes from p, those that are not plain ASCII string content, one bit each
// (lowest bit: p[0]). With bit 1 flipped, the quote (0x22) becomes 0x20 and the controls stay
// below it, while every other byte up to 0x7F lands above; as signed bytes, those from 0x80 are
// negative. So one comparison finds all of them but the backslash.
inline unsigned notPlain16(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i plain = _mm_andnot_si128(
      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')),
      _mm_cmpgt_epi8(_mm_xor_si128(bytes, _mm_set1_epi8(0x02)), _mm_set1_epi8(0x20)));
  return static_cast<unsigned>(_mm_movemask_epi8(plain)) ^ 0xFFFFu;
}
#endif

// The first byte from p that is not plain ASCII string content (or end).
inline const char* skipPlain(const char* p, const char* end) {
#if defined(__SSE2__)
  while (end - p >= 16) {
    if (const unsigned mask = notPlain16(p); mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: flag quotes, backslashes, bytes below 0x20 and bytes from 0x80. The
    // lowest flagged byte is always a true hit (false ones only sit above a true one).
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      const std::uint64_t quote = w ^ (kOnes * '"');
      const std::uint64_t backslash = w ^ (kOnes * '\\');
      const std::uint64_t hits = (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                                  ((w - kOnes * 0x20) & ~w) | w) &
                                 kHigh;
      if (hits != 0) return p + std::countr_zero(hits) / 8;
      p += 8;
    }
  }
  while (p != end && isPlainStringByte(*p))
    ++p;
  return p;
}

inline int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The sink receives, in text order:
//   null(), boolean(bool), number(std::string_view text, NumberValue),
//   string(std::string_view, bool inText), key(std::string_view, bool inText),
//   beginList(), endList(), beginObject(), endObject().
// A string is either a view into the scanned text (inText) or into the scanner's own buffer
// (when escapes or invalid UTF-8 had to be decoded); either is valid only during the call.
// A sink may also take, in place of the plain events:
//   plainString(std::string_view) for a string value of bytes from 0x20 to 0x7F alone, taken
//   from the text as it stands; beginObjectAt(p), beginListAt(p) with p at the bracket, and
//   endObjectAt(p), endListAt(p) with p just past it (all four or none).
template <class Sink>
class Scanner {
 public:
  // `maxDepth` (at most kMaxDepth) is the nesting the text may have: less for a text that sits
  // inside containers of a larger one. The error for deeper nesting names kMaxDepth.
  Scanner(std::string_view text, Sink& sink, std::size_t maxDepth = kMaxDepth)
      : text_(text), end_(text.data() + text.size()), sink_(sink), maxDepth_(maxDepth) {}

  // Scans the whole text; gives the first syntax error, if any (the sink has then seen the
  // events up to it).
  Status run() { return scan(0, nullptr); }
  // Scans the value that begins at `at` (white space before it allowed) and stops after it and
  // the white space behind it, whatever follows; `at` is then where it stopped. One scanner may
  // read several values of its text this way, one after the other.
  Status runPrefix(std::size_t& at) { return scan(at, &at); }
  // Where the fault that the last run gave begins in the text: the offending character's offset,
  // or the text's length when the text ended too early.
  std::size_t errorOffset() const { return errorOffset_; }

 private:
  [[gnu::noinline]] Status scan(std::size_t from, std::size_t* stop);

  // Each helper gets p at the first byte of its token and gives the position after it, or null
  // after storing the error.
  template <bool isKey>
  [[gnu::always_inline]] const char* scanString(const char* p, const char* end);
  template <bool isKey>
  const char* scanStringRest(const char* start, const char* p);
  template <bool isKey>
  const char* scanDecodedString(const char* start, const char* p);
  const char* scanEscape(const char* p);
  const char* scanHex4(const char* p, char32_t& rune);
  const char* scanNumber(const char* p);
  const char* matchLiteral(const char* p, std::string_view literal) {
    if (static_cast<std::size_t>(end_ - p) >= literal.size() &&
        std::memcmp(p, literal.data(), literal.size()) == 0) {
      return p + literal.size();
    }
    return scanLiteral(p, literal);
  }
  const char* scanLiteral(const char* p, std::string_view literal);

  // An object or a list begins at `at`, or has ended just before `after`: the sink is told so,
  // with the place when it takes one.
  void opened(bool object, const char* at) {
    if constexpr (requires { sink_.beginObjectAt(at); }) {
      object ? sink_.beginObjectAt(at) : sink_.beginListAt(at);
    } else {
      object ? sink_.beginObject() : sink_.beginList();
    }
  }
  void closed(bool object, const char* after) {
    if constexpr (requires { sink_.endObjectAt(after); }) {
      object ? sink_.endObjectAt(after) : sink_.endListAt(after);
    } else {
      object ? sink_.endObject() : sink_.endList();
    }
  }
  template <bool isKey>
  void emit(std::string_view s, bool inText) {
    if constexpr (isKey) {
      sink_.key(s, inText);
    } else {
      sink_.string(s, inText);
    }
  }
  // The syntax errors, each remembering where its fault is.
  Error invalidAt(const char* at, std::string_view context) {
    errorOffset_ = static_cast<std::size_t>(at - text_.data());
    return invalidCharacter(text_, errorOffset_, context);
  }
  Error endTooEarly() {
    errorOffset_ = text_.size();
    return unexpectedEnd();
  }
  Error tooDeepAt(const char* at) {
    errorOffset_ = static_cast<std::size_t>(at - text_.data());
    return nestingTooDeep();
  }
  const char* fail(const char* at, std::string_view context) {
    error_.emplace(invalidAt(at, context));
    return nullptr;
  }
  const char* failAtEnd() {
    error_.emplace(endTooEarly());
    return nullptr;
  }
  Status takeError() { return std::move(*error_); }

  std::string_view text_;
  const char* end_;
  Sink& sink_;
  std::string decoded_;  // the current string when it needed decoding
  std::optional<Error> error_;
  std::size_t errorOffset_ = 0;
  std::size_t maxDepth_;
  bool inObject_[kMaxDepth];  // per open container: object (true) or list (false)
};

// A state machine whose states are the labels: `value` before a value, `key` before an object's
// key, `afterValue` after a value (or a container's end). Each state looks for the byte that
// usually comes first and skips white space only when it finds some.
template <class Sink>
Status Scanner<Sink>::scan(std::size_t from, std::size_t* stop) {
  const char* p = text_.data() + from;
  const char* const end = end_;
  std::size_t depth = 0;
  bool inObject = false;  // the innermost open container is an object
value:
  if (p == end) return endTooEarly();
  if (*p == '"') {
    p = scanString<false>(p, end);
    if (!p) return takeError();
    goto afterValue;
  }
  switch (*p) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
      p = skipSpace(p + 1, end);
      goto value;
    case '{':
      if (depth == maxDepth_) return tooDeepAt(p);
      inObject_[depth++] = inObject = true;
      opened(true, p);
      p = skipSpace(p + 1, end);
      if (p != end && *p == '}') {
        ++p;
        goto close;
      }
      goto key;
    case '[':
      if (depth == maxDepth_) return tooDeepAt(p);
      inObject_[depth++] = inObject = false;
      opened(false, p);
      p = skipSpace(p + 1, end);
      if (p != end && *p == ']') {
        ++p;
        goto close;
      }
      goto value;
    case 't':
      p = matchLiteral(p, "true");
      if (p) sink_.boolean(true);
      break;
    case 'f':
      p = matchLiteral(p, "false");
      if (p) sink_.boolean(false);
      break;
    case 'n':
      p = matchLiteral(p, "null");
      if (p) sink_.null();
      break;
    default:
      if (*p != '-' && !isDigit(*p)) return invalidAt(p, "looking for beginning of value");
      p = scanNumber(p);
  }
  if (!p) return takeError();
afterValue:
  if (inObject) {
    if (p != end && *p == ',') {
      ++p;
      goto key;
    }
    if (p != end && *p == '}') {
      ++p;
      goto close;
    }
  } else if (depth == 0) {
    p = skipSpace(p, end);
    if (stop != nullptr) {
      *stop = static_cast<std::size_t>(p - text_.data());
      return Status::success();
    }
    if (p != end) return invalidAt(p, "after top-level value");
    return Status::success();
  }
  p = skipSpace(p, end);
  if (p == end) return endTooEarly();
  if (*p == ',') {
    ++p;
    if (inObject) goto key;
    goto value;
  }
  if (*p == (inObject ? '}' : ']')) {
    ++p;
    goto close;
  }
  return invalidAt(p, inObject ? "after object key:value pair" : "after array element");
close:  // the innermost container has just ended
  --depth;
  closed(inObject, p);
  inObject = depth != 0 && inObject_[depth - 1];
  goto afterValue;
key:
  if (p == end || *p != '"') {
    p = skipSpace(p, end);
    if (p == end) return endTooEarly();
    if (*p != '"') return invalidAt(p, "looking for beginning of object key string");
  }
  p = scanString<true>(p, end);
  if (!p) return takeError();
  if (p == end || *p != ':') {
    p = skipSpace(p, end);
    if (p == end) return endTooEarly();
    if (*p != ':') return invalidAt(p, "after object key");
  }
  ++p;
  goto value;
}

// The common string, plain ASCII from quote to quote, is taken here; anything else from the first
// byte that needs a closer look on. `end` is the text's end.
template <class Sink>
template <bool isKey>
inline const char* Scanner<Sink>::scanString(const char* p, const char* end) {
  const char* const start = p + 1;
#if defined(__SSE2__)
  p = start;
  if (end - p >= 16) {
    unsigned mask = notPlain16(p);
    while (mask == 0) {
      // A long string: thirty-two bytes at a time.
      p += 16;
      if (end - p < 32) return scanStringRest<isKey>(start, p);
      mask = notPlain16(p) | notPlain16(p + 16) << 16;
    }
    p += std::countr_zero(mask);
    if (*p == '"') {
      const std::string_view s(start, static_cast<std::size_t>(p - start));
      if constexpr (!isKey && requires { sink_.plainString(s); }) {
        sink_.plainString(s);
      } else {
        emit<isKey>(s, true);
      }
      return p + 1;
    }
  }
#else
  p = skipPlain(start, end);
  if (p != end && *p == '"') {
    emit<isKey>(std::string_view(start, static_cast<std::size_t>(p - start)), true);
    return p + 1;
  }
#endif
  return scanStringRest<isKey>(start, p);
}

// Continues a string that begins at `start` from p, where no byte before is more than plain ASCII.
template <class Sink>
template <bool isKey>
const char* Scanner<Sink>::scanStringRest(const char* start, const char* p) {
  for (;;) {
    p = skipPlain(p, end_);
    if (p == end_) return failAtEnd();
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      emit<isKey>(std::string_view(start, static_cast<std::size_t>(p - start)), true);
      return p + 1;
    }
    if (c == '\\') return scanDecodedString<isKey>(start, p);
    if (c < 0x20) return fail(p, "in string literal");
    const utf8::Decoded d = utf8::decode(std::string_view(p, static_cast<std::size_t>(end_ - p)));
    if (d.size == 1) return scanDecodedString<isKey>(start, p);  // not valid UTF-8
    p += d.size;
  }
}

// Continues a string from p, where the first byte that is not taken as it stands was found.
template <class Sink>
template <bool isKey>
const char* Scanner<Sink>::scanDecodedString(const char* start, const char* p) {
  decoded_.assign(start, p);
  for (;;) {
    const char* run = p;
    p = skipPlain(p, end_);
    decoded_.append(run, p);
    if (p == end_) return failAtEnd();
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      emit<isKey>(decoded_, false);
      return p + 1;
    }
    if (c == '\\') {
      p = scanEscape(p);
      if (!p) return nullptr;
      continue;
    }
    if (c < 0x20) return fail(p, "in string literal");
    const utf8::Decoded d = utf8::decode(std::string_view(p, static_cast<std::size_t>(end_ - p)));
    if (d.size == 1) {
      utf8::append(decoded_, utf8::kReplacement);
    } else {
      decoded_.append(p, d.size);
    }
    p += d.size;
  }
}

template <class Sink>
const char* Scanner<Sink>::scanEscape(const char* p) {
  if (++p == end_) return failAtEnd();
  char simple;
  switch (*p) {
    case '"':
      simple = '"';
      break;
    case '\\':
      simple = '\\';
      break;
    case '/':
      simple = '/';
      break;
    case 'b':
      simple = '\b';
      break;
    case 'f':
      simple = '\f';
      break;
    case 'n':
      simple = '\n';
      break;
    case 'r':
      simple = '\r';
      break;
    case 't':
      simple = '\t';
      break;
    case 'u': {
      char32_t rune;
      p = scanHex4(p + 1, rune);
      if (!p) return nullptr;
      if (rune >= 0xD800 && rune < 0xE000) {
        // Half of a pair: take the next escape along when it is the other half; otherwise the
        // half alone reads as U+FFFD and whatever follows is read on its own.
        char32_t low = 0;
        bool paired = rune < 0xDC00 && end_ - p >= 6 && p[0] == '\\' && p[1] == 'u';
        for (int i = 2; paired && i < 6; ++i) {
          const int v = hexValue(p[i]);
          paired = v >= 0;
          low = (low << 4) | static_cast<char32_t>(v < 0 ? 0 : v);
        }
        if (paired && low >= 0xDC00 && low < 0xE000) {
          rune = 0x10000 + ((rune - 0xD800) << 10) + (low - 0xDC00);
          p += 6;
        } else {
          rune = utf8::kReplacement;
        }
      }
      utf8::append(decoded_, rune);
      return p;
    }
    default:
      return fail(p, "in string escape code");
  }
  decoded_ += simple;
  return p + 1;
}

template <class Sink>
const char* Scanner<Sink>::scanHex4(const char* p, char32_t& rune) {
  rune = 0;
  for (int i = 0; i < 4; ++i, ++p) {
    if (p == end_) return failAtEnd();
    const int v = hexValue(*p);
    if (v < 0) return fail(p, "in \\u hexadecimal character escape");
    rune = (rune << 4) | static_cast<char32_t>(v);
  }
  return p;
}

template <class Sink>
const char* Scanner<Sink>::scanNumber(const char* p) {
  const char* const start = p;
  if (*p == '-') {
    if (++p == end_) return failAtEnd();
    if (!isDigit(*p)) return fail(p, "in numeric literal");
  }
  if (*p++ != '0') {
    while (p != end_ && isDigit(*p))
      ++p;
  }
  if (p != end_ && *p == '.') {
    if (++p == end_) return failAtEnd();
    if (!isDigit(*p)) return fail(p, "after decimal point in numeric literal");
    while (p != end_ && isDigit(*p))
      ++p;
  }
  if (p != end_ && (*p == 'e' || *p == 'E')) {
    if (++p == end_) return failAtEnd();
    if (*p == '+' || *p == '-') {
      if (++p == end_) return failAtEnd();
    }
    if (!isDigit(*p)) return fail(p, "in exponent of numeric literal");
    while (p != end_ && isDigit(*p))
      ++p;
  }
  const std::string_view text(start, static_cast<std::size_t>(p - start));
  sink_.number(text, convertNumber(text));
  return p;
}

template <class Sink>
const char* Scanner<Sink>::scanLiteral(const char* p, std::string_view literal) {
  for (std::size_t i = 1; i < literal.size(); ++i) {
    if (p + i == end_) return failAtEnd();
    if (p[i] != literal[i]) {
      errorOffset_ = static_cast<std::size_t>(p + i - text_.data());
      error_.emplace(literalMismatch(text_, errorOffset_, literal, literal[i]));
      return nullptr;
    }
  }
  return p + literal.size();
}

}  // namespace skelmar::json::detail
