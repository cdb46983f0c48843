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
  MemberSink(const MemberSink&) = delete;  // (the heads point into it)
  MemberSink& operator=(const MemberSink&) = delete;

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
  // without white space, with at least 128 bytes of text from its beginning. Gives where a scanner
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
  std::size_t learn(std::size_t place, std::string_view k);

  struct KnownKey {
    std::string key;
    std::size_t slot = kNone;
  };
#if defined(__SSE2__)
  // How the member in a place of a flat entry began in the entry read before: the comma before
  // it (but for the first), the key in quotes, the colon, and the quote that opens a string
  // value. A member of the next entry that begins with the same bytes is recognised by comparing
  // them alone.
  struct Head {
    __m128i bytes[2];
    __m128i ignored[2];            // the bytes of `bytes` beyond the head
    std::size_t length = 0;        // 0: none (it then matches nothing)
    std::size_t valueAt = 0;       // from the head's first byte to the value's
    bool stringValue = false;      // the head ends with the quote that opens the value
    MemberValue* value = nullptr;  // where the member's value goes
    std::uint64_t bit = 0;         // its slot's, or 0
    Head();
    // Whether the text at p, which has more than 32 bytes after it, begins with the head.
    [[gnu::always_inline]] bool at(const char* p) const {
      return same16(p, 0) && (length <= 16 || same16(p + 16, 1));
    }
    [[gnu::always_inline]] bool same16(const char* p, int i) const {
      return _mm_movemask_epi8(_mm_or_si128(
                 _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), bytes[i]),
                 ignored[i])) == 0xFFFF;
    }
  };
  void learnHead(std::size_t place, std::string_view key, std::size_t slot, bool stringValue);
  const char* valueAt(QuoteWalk& quotes, const char* first, const char* end, MemberValue& value,
                      bool string);
#endif
  // Reads the literal or integer at `first` into `value`: where it ends, or null when it is
  // something else.
  const char* scalar(const char* first, const char* end, MemberValue& value);
  const char* scalarAt(const char* first, const char* end, MemberValue& value);

  ChosenMembers& chosen_;
  MemberValue ignored_;  // where readFlat() puts a member no one chose
  std::span<const std::string_view> names_;
  std::vector<MemberValue> values_;  // per chosen member
  std::vector<std::string> owned_;   // per chosen member, a string that had to be decoded
  std::vector<KnownKey> known_;      // by the member's place in the entry
#if defined(__SSE2__)
  Head heads_[kKnownKeys + 1];  // by the member's place in a flat entry (the last: none)
#endif
  std::uint64_t set_ = 0;  // the chosen members found in the element, one bit each
  bool taken_ = false;
  std::string_view tooLarge_;     // a view into the scanned text
  std::size_t depth_ = 0;         // open lists and objects, the element's own included
  std::size_t place_ = 0;         // of the next member of the element
  std::size_t slot_ = kNone;      // of the member being read at depth 1
  const char* opened_ = nullptr;  // where the chosen member's list or object began
};

}  // namespace skelmar::json::detail
