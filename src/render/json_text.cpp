#include "render/json_text.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "json/arena.h"
#include "json/document_builder.h"
#include "json/scanner.h"
#include "render/number_text.h"
#include "render/value_text.h"

namespace skelmar::render {
namespace {

using json::detail::skipPlain;

// A place in the text, counted from its start.
using Offset = std::uint32_t;

// A list or object whose content is skipped this often, and a text this long, are worth an index
// of where such values end (see Printer::index).
constexpr std::size_t kIndexedSize = 64;
constexpr std::size_t kIndexedText = 4096;

// Where the string whose opening quote is at p ends (past its closing quote). The text has been
// checked: the closing quote is there.
const char* stringEnd(const char* p, const char* end) {
  ++p;
  for (;;) {
    p = skipPlain(p, end);
    if (*p == '"') return p + 1;
    p += *p == '\\' ? 2 : 1;  // an escape is skipped whole, its quote or backslash with it
  }
}

const char* numberEnd(const char* p, const char* end) {
  while (p != end && (json::detail::isDigit(*p) || *p == '-' || *p == '+' || *p == '.' ||
                      *p == 'e' || *p == 'E'))
    ++p;
  return p;
}

// The scanner's sink for one string: its decoded text, in place when the text holds it as it is.
struct StringSink {
  void null() {}
  void boolean(bool) {}
  void number(std::string_view, json::detail::NumberValue) {}
  void string(std::string_view s, bool inText) {
    if (inText) {
      view = s;
    } else {
      scratch->assign(s);
      view = *scratch;
    }
  }
  void key(std::string_view, bool) {}
  void beginList() {}
  void endList() {}
  void beginObject() {}
  void endObject() {}

  std::string* scratch;
  std::string_view view;
};

// Prints a value from its text in one walk that keeps no values: a list element by element as it
// comes, an object by first noting where each member's key begins, sorting those places by key,
// then printing the members in that order, each from its own text. The open lists and objects
// are held on a stack of frames, never on the call stack.
class Printer {
 public:
  Printer(std::string& out, std::string_view text, std::size_t limit)
      : out_(out),
        base_(text.data()),
        textEnd_(text.data() + text.size()),
        end_(limit > out.max_size() - out.size() ? out.max_size() : out.size() + limit) {}

  void run() {
    const char* root = skipSpace(base_);
    if (root == textEnd_) return;  // no value: nothing to print
    value(root);
    while (!frames_.empty() && !full()) {
      Frame& top = frames_.back();
      if (top.object) {
        if (top.next == top.last) {
          const char* after = top.at;
          records_.resize(top.first);
          frames_.pop_back();
          put("]");
          finished(after);
          continue;
        }
        if (top.next != top.first) put(" ");
        const char* key = base_ + records_[top.next++];
        const char* afterKey = nullptr;
        put(stringAt(key, afterKey, scratch_[0]));
        put(":");
        value(skipSpace(skipSpace(afterKey) + 1));  // past the colon; `top` is not used after
      } else {
        const char* p = skipSpace(top.at);
        if (*p == ']') {
          frames_.pop_back();
          put("]");
          finished(p + 1);
          continue;
        }
        if (*p == ',') {
          put(" ");
          p = skipSpace(p + 1);
        }
        value(p);
      }
    }
  }

 private:
  struct Frame {
    const char* at;  // a list: where its next ',' or ']' is looked for; an object: past its '}'
    std::size_t first, next, last;  // an object: its members in records_, and the next to print
    bool object;
  };
  struct Span {
    Offset start, end;  // a list or object: where its text begins and ends
  };

  const char* skipSpace(const char* p) const { return json::detail::skipSpace(p, textEnd_); }
  Offset offset(const char* p) const { return static_cast<Offset>(p - base_); }
  bool full() const { return out_.size() >= end_; }
  void put(std::string_view s) {
    if (out_.size() < end_) out_.append(s.substr(0, end_ - out_.size()));
  }

  // Prints the value at p: a scalar or an empty list or object whole, any other list or object
  // only its opening, with a frame for the rest.
  void value(const char* p) {
    if (full()) return;
    const char* after = nullptr;
    switch (*p) {
      case '[':
        put("[");
        frames_.push_back(Frame{p + 1, 0, 0, 0, false});
        return;
      case '{': {
        const char* first = skipSpace(p + 1);
        if (*first != '}') {
          put("map[");
          openObject(first);
          return;
        }
        put("map[]");
        after = first + 1;
        break;
      }
      case '"':
        put(stringAt(p, after, scratch_[0]));
        break;
      case 't':
        put("true");
        after = p + 4;
        break;
      case 'f':
        put("false");
        after = p + 5;
        break;
      case 'n':
        put("<nil>");
        after = p + 4;
        break;
      default:
        after = numberEnd(p, textEnd_);
        appendNumberText(out_, json::detail::convertNumber(std::string_view(p, after)).value);
        if (out_.size() > end_) out_.resize(end_);
    }
    finished(after);
  }

  // After a value that ends before `after`: a list it is in goes on from there.
  void finished(const char* after) {
    if (!frames_.empty() && !frames_.back().object) frames_.back().at = after;
  }

  // Notes the members of the object whose first key is at p, in the order they print.
  void openObject(const char* p) {
    if (!indexed_ && static_cast<std::size_t>(textEnd_ - base_) >= kIndexedText) index();
    const std::size_t first = records_.size();
    for (;;) {
      records_.push_back(offset(p));
      p = skipSpace(skipSpace(stringEnd(p, textEnd_)) + 1);  // past the colon
      p = skipSpace(valueEnd(p));
      if (*p == '}') break;
      p = skipSpace(p + 1);  // past the comma
    }
    const auto begin = records_.begin() + static_cast<std::ptrdiff_t>(first);
    // By key, and members with the same key in their order; of those the last one prints.
    const auto less = [this](Offset a, Offset b) {
      const int order = compareKeys(a, b);
      return order != 0 ? order < 0 : a < b;
    };
    if (!std::is_sorted(begin, records_.end(), less)) std::sort(begin, records_.end(), less);
    auto kept = begin;
    for (auto r = begin; r != records_.end(); ++r) {
      if (r + 1 != records_.end() && compareKeys(*r, *(r + 1)) == 0) continue;
      *kept++ = *r;
    }
    records_.erase(kept, records_.end());
    frames_.push_back(Frame{p + 1, first, first, records_.size(), true});
  }

  // The decoded text of the string at p, in place or in `scratch`; `after` is set past it.
  std::string_view stringAt(const char* p, const char*& after, std::string& scratch) const {
    after = stringEnd(p, textEnd_);
    const std::string_view raw(p + 1, static_cast<std::size_t>(after - p) - 2);
    if (skipPlain(raw.data(), raw.data() + raw.size()) == raw.data() + raw.size()) return raw;
    StringSink sink{&scratch, {}};
    std::size_t used = 0;
    // Checked before: the scan cannot fail.
    static_cast<void>(
        json::detail::Scanner<StringSink>(std::string_view(p, after), sink).runPrefix(used));
    return sink.view;
  }

  // How the keys whose strings begin at a and b order, as their decoded texts compare byte-wise:
  // negative, zero or positive. Where both are plain ASCII so far, straight from the text.
  int compareKeys(Offset a, Offset b) {
    for (const char *p = base_ + a + 1, *q = base_ + b + 1;; ++p, ++q) {
      const auto c = static_cast<unsigned char>(*p), d = static_cast<unsigned char>(*q);
      if (c == '"' || d == '"') return c == d ? 0 : c == '"' ? -1 : 1;  // a key that ends first
      if (c == '\\' || d == '\\' || c >= 0x80 || d >= 0x80) break;
      if (c != d) return c < d ? -1 : 1;
    }
    const char* after = nullptr;
    const std::string_view ka = stringAt(base_ + a, after, scratch_[0]);
    return ka.compare(stringAt(base_ + b, after, scratch_[1]));
  }

  // Where the value at p ends.
  const char* valueEnd(const char* p) const {
    switch (*p) {
      case '"':
        return stringEnd(p, textEnd_);
      case 't':
      case 'n':
        return p + 4;
      case 'f':
        return p + 5;
      case '[':
      case '{':
        break;
      default:
        return numberEnd(p, textEnd_);
    }
    const auto span = std::lower_bound(spans_.begin(), spans_.end(), offset(p),
                                       [](const Span& s, Offset at) { return s.start < at; });
    if (span != spans_.end() && span->start == offset(p)) return base_ + span->end;
    std::size_t depth = 0;
    for (;;) {
      switch (*p) {
        case '[':
        case '{':
          ++depth;
          ++p;
          break;
        case ']':
        case '}':
          ++p;
          if (--depth == 0) return p;
          break;
        case '"':
          p = stringEnd(p, textEnd_);
          break;
        default:
          ++p;
      }
    }
  }

  // Notes where each big list or object that is the value of a member ends, so that skipping it
  // (each object it is in skips it once) costs nothing: the text is then read a bounded number
  // of times however deep its objects nest.
  void index() {
    indexed_ = true;
    struct Open {
      Offset start;
      bool object;
      bool member;  // the value of a member
    };
    std::vector<Open> open;
    for (const char* p = base_; p != textEnd_;) {
      switch (*p) {
        case '[':
        case '{':
          open.push_back(Open{offset(p), *p == '{', !open.empty() && open.back().object});
          ++p;
          break;
        case ']':
        case '}': {
          const Open o = open.back();
          open.pop_back();
          ++p;
          if (o.member && offset(p) - o.start >= kIndexedSize)
            spans_.push_back({o.start, offset(p)});
          break;
        }
        case '"':
          p = stringEnd(p, textEnd_);
          break;
        default:
          ++p;
      }
    }
    std::sort(spans_.begin(), spans_.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
  }

  std::string& out_;
  const char* const base_;
  const char* const textEnd_;
  const std::size_t end_;        // the size `out_` may grow to
  std::vector<Frame> frames_;    // the open lists and objects, innermost last
  std::vector<Offset> records_;  // where the keys of the open objects' members begin
  std::deque<Span> spans_;       // sorted by start; in slices, never copied whole as it grows
  bool indexed_ = false;
  std::string scratch_[2];  // decoded strings: a value or a key, and a key compared with it
};

}  // namespace

void appendJsonValueText(std::string& out, std::string_view text, std::size_t limit) {
  if (text.size() > std::numeric_limits<Offset>::max()) {
    // Beyond what a reply may hold: decoded whole instead.
    json::detail::Arena arena;
    json::detail::DocumentBuilder builder(arena);
    static_cast<void>(builder.build(text));
    std::string whole;
    appendValueText(whole, builder.root());
    out.append(std::string_view(whole).substr(0, limit));
    return;
  }
  Printer(out, text, limit).run();
}

}  // namespace skelmar::render
