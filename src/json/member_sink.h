#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/list_stream.h"
#include "json/quote_walk.h"
#include "json/scanner.h"
#include "support/programming_error.h"
#include "support/short_bytes.h"

namespace skelmar::json::detail {

// The scanner's sink for the elements of a list whose entries go to ChosenMembers: keeps, of each
// element, the values of the chosen members (the last of a repeated one), and notes the first
// number too large for a double. Values the reply holds as they are (strings without escapes,
// numbers, lists and objects as text) are kept as views into the scanned text, so the element's
// text must stay where it is until deliver().
class MemberSink {
 public:
  static constexpr bool kViewsOfText = true;
  // At most 64 members.
  explicit MemberSink(ChosenMembers& chosen)
      : chosen_(chosen), names_(chosen.members()), values_(names_.size()), owned_(names_.size()) {
    if (names_.size() > 64) programmingError("more than 64 chosen members");
  }

  // The next element; `taken` when it is one the chosen members are handed (else only checked).
  void start(bool taken) {
    taken_ = taken;
    tooLarge_ = {};
    depth_ = 0;
    place_ = 0;
    slot_ = kNone;
    for (std::uint64_t left = set_; left != 0; left &= left - 1)
      values_[static_cast<std::size_t>(std::countr_zero(left))].present = false;
    set_ = 0;
  }
  // Reads the element at `open` the fast way when it is an object of the usual kind: members that
  // all hold a string of plain ASCII without escapes, true, false, null or an integer, written
  // without white space, with at least 64 bytes of text from its beginning. Gives where a scanner
  // would stop after it (past the white space that follows), or null when it is of another kind:
  // it is then to be read by the scanner after start() again.
  const char* readFlat(const char* open, const char* end);
  // Hands the element's values on.
  void deliver() { chosen_.entry(values_); }
  // The text of the element's first number too large for a double (empty: none).
  std::string_view tooLarge() const { return tooLarge_; }

  void null() {
    if (chosen()) set(Kind::Null);
  }
  void boolean(bool b) {
    if (chosen()) set(Kind::Boolean).truth = b;
  }
  void number(std::string_view text, NumberValue n) {
    if (n.tooLarge && tooLarge_.empty()) tooLarge_ = text;
    if (!chosen()) return;
    MemberValue& value = set(Kind::Number);
    value.number = n.value;
    value.text = text;
  }
  void plainString(std::string_view s) {
    if (!chosen()) return;
    MemberValue& value = set(Kind::String);
    value.plain = true;
    value.text = s;
  }
  void string(std::string_view s, bool inText) {
    if (!chosen()) return;
    set(Kind::String).text = inText ? s : std::string_view(owned_[slot_].assign(s));
  }
  void key(std::string_view k, bool) {
    if (depth_ == 1) slot_ = slotOf(k);
  }
  void beginListAt(const char* at) { begin(at); }
  void beginObjectAt(const char* at) { begin(at); }
  void endListAt(const char* after) { end(Kind::List, after); }
  void endObjectAt(const char* after) { end(Kind::Object, after); }

 private:
  static constexpr std::size_t kNone = ~std::size_t{0};
  static constexpr std::size_t kKnownKeys = 64;  // members of an entry whose keys are remembered

  // The value at hand is a member's that is chosen.
  bool chosen() const { return depth_ == 1 && slot_ != kNone && taken_; }
  MemberValue& set(Kind kind) {
    set_ |= std::uint64_t{1} << slot_;
    MemberValue& value = values_[slot_];
    value.present = true;
    value.kind = kind;
    value.plain = false;
    return value;
  }
  void begin(const char* at) {
    if (chosen()) opened_ = at;
    ++depth_;
  }
  void end(Kind kind, const char* after) {
    --depth_;
    if (chosen())
      set(kind).text = std::string_view(opened_, static_cast<std::size_t>(after - opened_));
  }

  // Entries mostly hold the same members in the same order, so a member's key is first compared
  // with the key that was in its place before.
  std::size_t slotOf(std::string_view k) { return slotAt(place_++, k); }
  [[gnu::always_inline]] std::size_t slotAt(std::size_t place, std::string_view k) {
    if (place < known_.size() && known_[place].key.size() == k.size() &&
        bytes::same(known_[place].key.data(), k.data(), k.size())) {
      return known_[place].slot;
    }
    return learn(place, k);
  }
  [[gnu::noinline]] std::size_t learn(std::size_t place, std::string_view k) {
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

  struct KnownKey {
    std::string key;
    std::size_t slot = kNone;
#if defined(__SSE2__)
    __m128i head;                // the member's beginning in a flat entry: "key":
    __m128i ignored;             // the bytes of `head` beyond it
    std::size_t headLength = 0;  // 0: none
#endif
  };

  ChosenMembers& chosen_;
  MemberValue ignored_;  // where readFlat() puts a member no one chose
  std::span<const std::string_view> names_;
  std::vector<MemberValue> values_;  // per chosen member
  std::vector<std::string> owned_;   // per chosen member, a string that had to be decoded
  std::vector<KnownKey> known_;      // by the member's place in the entry
  std::uint64_t set_ = 0;            // the chosen members found in the element, one bit each
  bool taken_ = false;
  std::string_view tooLarge_;     // a view into the scanned text
  std::size_t depth_ = 0;         // open lists and objects, the element's own included
  std::size_t place_ = 0;         // of the next member of the element
  std::size_t slot_ = kNone;      // of the member being read at depth 1
  const char* opened_ = nullptr;  // where the chosen member's list or object began
};

inline const char* MemberSink::readFlat(const char* open, const char* end) {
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
        switch (*first) {
          case 't':
            if (end - first < 4 || std::memcmp(first, "true", 4) != 0) return giveUp();
            value.kind = Kind::Boolean;
            value.truth = true;
            p = first + 4;
            break;
          case 'f':
            if (end - first < 5 || std::memcmp(first, "false", 5) != 0) return giveUp();
            value.kind = Kind::Boolean;
            value.truth = false;
            p = first + 5;
            break;
          case 'n':
            if (end - first < 4 || std::memcmp(first, "null", 4) != 0) return giveUp();
            value.kind = Kind::Null;
            p = first + 4;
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
