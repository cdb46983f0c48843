#include "json/member_sink.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace skelmar::json::detail {

std::size_t MemberSink::learn(std::size_t place, std::string_view k) {
  std::size_t slot = kNone;
  for (std::size_t i = 0; i < names_.size() && slot == kNone; ++i)
    if (names_[i] == k) slot = i;
  if (place >= kKnownKeys) return slot;
  if (place == known_.size()) known_.emplace_back();
  known_[place] = {std::string(k), slot};
  return slot;
}

#if defined(__SSE2__)
MemberSink::Head::Head() {
  // Matches nothing: where a head is compared, the text begins with a comma or a quote.
  bytes[0] = _mm_set1_epi8('}');
  bytes[1] = bytes[0];
  ignored[0] = _mm_set_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0);
  ignored[1] = _mm_set1_epi8(-1);
}

void MemberSink::learnHead(std::size_t place, std::string_view key, std::size_t slot,
                           bool stringValue) {
  if (place >= kKnownKeys) return;
  Head& head = heads_[place];
  head = Head();
  constexpr std::size_t kLongest = 32;
  if (key.size() + 5 > kLongest) return;
  alignas(16) char text[kLongest] = {};
  alignas(16) char ignored[kLongest];
  std::size_t n = 0;
  if (place > 0) text[n++] = ',';
  text[n++] = '"';
  std::memcpy(text + n, key.data(), key.size());
  n += key.size();
  text[n++] = '"';
  text[n++] = ':';
  if (stringValue) text[n++] = '"';
  for (std::size_t i = 0; i < kLongest; ++i)
    ignored[i] = i < n ? 0 : static_cast<char>(0xFF);
  for (int i = 0; i < 2; ++i) {
    head.bytes[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(text + 16 * i));
    head.ignored[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(ignored + 16 * i));
  }
  head.length = n;
  head.valueAt = stringValue ? n - 1 : n;
  head.stringValue = stringValue;
  head.value = slot == kNone ? &ignored_ : &values_[slot];
  head.bit = slot == kNone ? 0 : std::uint64_t{1} << slot;
}
#endif

namespace {

constexpr std::uint32_t wordOf(const char (&text)[5]) {
  return std::bit_cast<std::uint32_t>(std::array<char, 4>{text[0], text[1], text[2], text[3]});
}

}  // namespace

// The literals, which most entries hold, without a call.
[[gnu::always_inline]] inline const char* MemberSink::scalarAt(const char* first, const char* end,
                                                               MemberValue& value) {
  if (end - first >= 5) {
    std::uint32_t word;
    std::memcpy(&word, first, 4);
    value.plain = false;
    if (word == wordOf("true")) {
      value.kind = Kind::Boolean;
      value.truth = true;
      return first + 4;
    }
    if (word == wordOf("fals") && first[4] == 'e') {
      value.kind = Kind::Boolean;
      value.truth = false;
      return first + 5;
    }
    if (word == wordOf("null")) {
      value.kind = Kind::Null;
      return first + 4;
    }
  }
  return scalar(first, end, value);
}

const char* MemberSink::scalar(const char* first, const char* end, MemberValue& value) {
  value.plain = false;
  // A literal that stands at `first`: the value it is, and where it ends.
  auto literal = [&](std::string_view word, Kind kind, bool truth) -> const char* {
    if (static_cast<std::size_t>(end - first) < word.size() ||
        std::memcmp(first, word.data(), word.size()) != 0)
      return nullptr;
    value.kind = kind;
    value.truth = truth;
    return first + word.size();
  };
  switch (*first) {
    case 't':
      return literal("true", Kind::Boolean, true);
    case 'f':
      return literal("false", Kind::Boolean, false);
    case 'n':
      return literal("null", Kind::Null, false);
    default: {
      const char* p = first + (*first == '-' ? 1 : 0);
      if (p == end || !isDigit(*p)) return nullptr;
      if (*p++ != '0') {
        while (p != end && isDigit(*p))
          ++p;
      }
      const std::string_view text(first, static_cast<std::size_t>(p - first));
      const NumberValue n = convertNumber(text);
      if (n.tooLarge && tooLarge_.empty()) tooLarge_ = text;
      value.kind = Kind::Number;
      value.number = n.value;
      value.text = text;
      return p;
    }
  }
}

#if defined(__SSE2__)
// Reads the value at `first` (a string when `string`) into `value`: where it ends, or null when
// it is of another kind or ends 32 bytes or less before the end.
[[gnu::always_inline]] inline const char* MemberSink::valueAt(QuoteWalk& quotes, const char* first,
                                                              const char* end, MemberValue& value,
                                                              bool string) {
  if (!string) {
    const char* const past = scalarAt(first, end, value);
    return past != nullptr && end - past > 32 ? past : nullptr;
  }
  const char* const close = quotes.after(first);
  if (close == nullptr) return nullptr;
  value.kind = Kind::String;
  value.plain = true;
  value.text = std::string_view(first + 1, static_cast<std::size_t>(close - first - 1));
  return close + 1;
}
#endif

const char* MemberSink::readFlat(const char* open, const char* end) {
#if defined(__SSE2__)
  if (end - open < 128 || *open != '{' || !taken_) return nullptr;
  QuoteWalk quotes(open, end);
  std::uint64_t found = 0;  // the chosen members given a value, one bit each
  auto giveUp = [&]() -> const char* {
    set_ |= found;  // for start() to clear
    return nullptr;
  };
  // Where the next member (its comma, but for the first) or the end is: always more than 32
  // bytes before the end (the walk gives no quote nearer to it).
  const char* p = open + 1;
  if (*p != '}') {
    // The head of the member in this place (the last, which matches nothing, for every place
    // from kKnownKeys on).
    const Head* known = heads_;
    for (std::size_t place = 0;; ++place, known += place <= kKnownKeys ? 1 : 0) {
      // The member most often begins as the one in its place in the entry before.
      if (const Head& head = *known; head.at(p)) {
        MemberValue& value = *head.value;
        found |= head.bit;
        value.present = true;
        p = valueAt(quotes, p + head.valueAt, end, value, head.stringValue);
        if (p == nullptr) return giveUp();
      } else {
        if (place > 0 && *p++ != ',') return giveUp();
        if (*p != '"') return giveUp();
        const char* const keyEnd = quotes.after(p);
        if (keyEnd == nullptr || keyEnd[1] != ':') return giveUp();
        const std::string_view key(p + 1, static_cast<std::size_t>(keyEnd - p - 1));
        const std::size_t slot = slotAt(place, key);
        MemberValue& value = slot == kNone ? ignored_ : values_[slot];
        found |= slot == kNone ? 0 : std::uint64_t{1} << slot;
        value.present = true;
        const bool string = keyEnd[2] == '"';
        p = valueAt(quotes, keyEnd + 2, end, value, string);
        if (p == nullptr) return giveUp();
        learnHead(place, key, slot, string);
      }
      if (*p == '}') break;
    }
  }
  if (!quotes.plainThrough(p)) return giveUp();
  set_ |= found;
  return skipSpace(p + 1, end);
#else
  (void)open;
  (void)end;
  return nullptr;
#endif
}

}  // namespace skelmar::json::detail
