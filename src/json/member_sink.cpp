#include "json/member_sink.h"

namespace skelmar::json::detail {

std::size_t MemberSink::learn(std::size_t place, std::string_view k) {
  std::size_t slot = kNone;
  for (std::size_t i = 0; i < names_.size() && slot == kNone; ++i)
    if (names_[i] == k) slot = i;
  if (place >= kKnownKeys) return slot;
  if (place == known_.size()) known_.emplace_back();
  KnownKey& known = known_[place];
  known.key.assign(k);
  known.slot = slot;
#if defined(__SSE2__)
  // How the member begins in a flat entry: the key in quotes and the colon, when that fits in
  // 16 bytes and the key needs no escape.
  known.headLength = 0;
  bool plain = k.size() + 3 <= 16;
  for (char c : k)
    plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\' &&
            static_cast<unsigned char>(c) < 0x80;
  if (plain) {
    alignas(16) char head[16] = {};
    alignas(16) char ignored[16];
    const std::string text = "\"" + std::string(k) + "\":";
    for (std::size_t i = 0; i < 16; ++i) {
      head[i] = i < text.size() ? text[i] : 0;
      ignored[i] = i < text.size() ? 0 : static_cast<char>(0xFF);
    }
    known.head = _mm_load_si128(reinterpret_cast<const __m128i*>(head));
    known.ignored = _mm_load_si128(reinterpret_cast<const __m128i*>(ignored));
    known.headLength = text.size();
  }
#endif
  return slot;
}

const char* MemberSink::readFlat(const char* open, const char* end) {
#if defined(__SSE2__)
  if (end - open < 64 || *open != '{' || !taken_) return nullptr;
  QuoteWalk quotes(open, end);
  std::uint64_t found = 0;  // the chosen members given a value, one bit each
  auto giveUp = [&]() -> const char* {
    set_ |= found;  // for start() to clear
    return nullptr;
  };
  const char* p = open + 1;  // where the next key or the end is
  std::size_t place = 0;
  // (Kept apart from the members, which stores through views would make the compiler read again;
  // known_ changes only when a key is learnt.)
  MemberValue* const values = values_.data();
  const KnownKey* known = known_.data();
  std::size_t knownCount = known_.size();
  if (*p != '}') {
    for (;;) {
      // The member most often begins as the one in its place in the entry before. (More than 16
      // bytes are left: the value's first byte lies before the end.)
      std::size_t slot;
      const char* keyEnd;
      if (place < knownCount && known[place].headLength != 0 && end - p > 16 &&
          _mm_movemask_epi8(
              _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                          known[place].head),
                           known[place].ignored)) == 0xFFFF &&
          quotes.takeTwo(p, p + known[place].headLength - 2)) {
        slot = known[place].slot;
        keyEnd = p + known[place].headLength - 2;
        ++place;
      } else {
        const char* const keyStart = quotes.next();
        if (keyStart != p) return giveUp();
        keyEnd = quotes.next();
        if (keyEnd == nullptr || end - keyEnd < 3 || keyEnd[1] != ':') return giveUp();
        slot = slotAt(place++, std::string_view(keyStart + 1,
                                                static_cast<std::size_t>(keyEnd - keyStart - 1)));
        known = known_.data();
        knownCount = known_.size();
      }
      MemberValue& value = slot == kNone ? ignored_ : values[slot];
      found |= slot == kNone ? 0 : std::uint64_t{1} << slot;
      value.present = true;
      const char* const first = keyEnd + 2;
      if (*first == '"') {
        if (quotes.next() != first) return giveUp();
        const char* const close = quotes.next();
        if (close == nullptr) return giveUp();
        value.kind = Kind::String;
        value.plain = true;
        value.text = std::string_view(first + 1, static_cast<std::size_t>(close - first - 1));
        p = close + 1;
      } else {
        value.plain = false;
        // A literal that stands at `first`: the value it is, and p past it.
        auto literal = [&](std::string_view word, Kind kind, bool truth) {
          if (static_cast<std::size_t>(end - first) < word.size() ||
              std::memcmp(first, word.data(), word.size()) != 0)
            return false;
          value.kind = kind;
          value.truth = truth;
          p = first + word.size();
          return true;
        };
        switch (*first) {
          case 't':
            if (!literal("true", Kind::Boolean, true)) return giveUp();
            break;
          case 'f':
            if (!literal("false", Kind::Boolean, false)) return giveUp();
            break;
          case 'n':
            if (!literal("null", Kind::Null, false)) return giveUp();
            break;
          default: {
            p = first + (*first == '-' ? 1 : 0);
            if (p == end || !isDigit(*p)) return giveUp();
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
          }
        }
      }
      if (p == end) return giveUp();
      if (*p == '}') break;
      if (*p != ',') return giveUp();
      ++p;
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
