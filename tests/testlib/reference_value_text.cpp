#include "testlib/reference_value_text.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "render/number_text.h"
#include "testlib/value_walk.h"

namespace skelmar::testlib {
namespace {

// Writes the text of each event where it stands: the members come in the stored order, which is
// the printed one.
class DirectText {
 public:
  explicit DirectText(std::string& out) : out_(out) {}

  void null() { element("<nil>"); }
  void boolean(bool b) { element(b ? "true" : "false"); }
  void number(double n) {
    element("");
    render::appendNumberText(out_, n);
  }
  void string(std::string_view s) { element(s); }
  void key(std::string_view k) {
    separate();
    out_ += k;
    out_ += ':';
    keyed_ = true;
  }
  void beginList() { open("["); }
  void endList() { close(); }
  void beginObject() { open("map["); }
  void endObject() { close(); }

 private:
  // A blank before every element of a list or member of an object but the first.
  void separate() {
    if (!counts_.empty() && counts_.back()++ > 0) out_ += ' ';
  }
  void element(std::string_view text) {
    if (!keyed_) separate();
    keyed_ = false;
    out_ += text;
  }
  void open(std::string_view bracket) {
    element(bracket);
    counts_.push_back(0);
  }
  void close() {
    out_ += ']';
    counts_.pop_back();
  }

  std::string& out_;
  std::vector<std::size_t> counts_;  // of the open lists and objects, their elements so far
  bool keyed_ = false;               // the next value is a member's, whose key separated it
};

}  // namespace

std::string referenceValueText(json::Value v) {
  std::string out;
  DirectText text(out);
  walkValue(v, text);
  return out;
}

}  // namespace skelmar::testlib
