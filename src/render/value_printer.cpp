#include "render/value_printer.h"

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>

#include "json/reader.h"
#include "render/number_text.h"

namespace skelmar::render {
namespace {

// Records of members kept for the next value; more are given back when a value ends.
constexpr std::size_t kKeptRecords = 1 << 16;

}  // namespace

// Before an element of a list: a blank when it is not the first. (A member's blank comes before
// its key.)
void ValuePrinter::separate() {
  if (!open_.empty() && !open_.back().object && open_.back().count++ != 0) *out_ += ' ';
}

void ValuePrinter::number(double n) {
  separate();
  appendNumberText(*out_, n);
}

void ValuePrinter::key(std::string_view k) {
  Open& object = open_.back();
  if (object.count++ != 0) *out_ += ' ';
  const std::size_t begin = out_->size();
  if (object.ordered && object.count > 1) {
    const MemberText& last = members_.back();
    const std::string_view lastKey =
        std::string_view(*out_).substr(base_ + last.begin, last.keyEnd - last.begin);
    object.ordered = lastKey < k;  // a repeated key is out of order too: one of them goes
  }
  *out_ += k;
  members_.push_back({offset(begin), offset(out_->size())});
  *out_ += ':';
}

void ValuePrinter::beginList() {
  separate();
  if (open_.empty()) base_ = out_->size();
  *out_ += '[';
  open_.push_back({false});
}

void ValuePrinter::endList() {
  *out_ += ']';
  open_.pop_back();
}

ValuePrinter::Offset ValuePrinter::offset(std::size_t at) const {
  if (at - base_ > std::numeric_limits<Offset>::max()) throw std::bad_alloc();
  return static_cast<Offset>(at - base_);
}

void ValuePrinter::beginObject() {
  separate();
  if (open_.empty()) base_ = out_->size();
  *out_ += "map[";
  open_.push_back({true, true, 0, members_.size()});
}

void ValuePrinter::endObject() {
  const Open object = open_.back();
  open_.pop_back();
  if (!object.ordered) putInOrder(object);
  members_.resize(object.firstMember);
  if (members_.empty() && members_.capacity() > kKeptRecords)
    std::vector<MemberText>().swap(members_);
  *out_ += ']';
}

// Rewrites the members of the object that ends, which came out of order, in the order of their
// keys; of members with the same key only the last one stays.
void ValuePrinter::putInOrder(const Open& object) {
  const std::size_t first = object.firstMember;
  const std::size_t count = members_.size() - first;
  const std::string_view text = std::string_view(*out_).substr(base_);
  const auto keyOf = [&](std::size_t i) {
    const MemberText& m = members_[first + i];
    return text.substr(m.begin, m.keyEnd - m.begin);
  };
  const auto endOf = [&](std::size_t i) {  // a member's text ends before the blank of the next
    return i + 1 < count ? members_[first + i + 1].begin - 1 : text.size();
  };
  std::vector<Offset> order(count);
  std::iota(order.begin(), order.end(), Offset{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](Offset a, Offset b) { return keyOf(a) < keyOf(b); });
  const std::size_t begin = members_[first].begin;
  scratch_.clear();
  scratch_.reserve(text.size() - begin);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t m = order[i];
    if (i + 1 < count && keyOf(order[i + 1]) == keyOf(m)) continue;  // a later one follows
    if (!scratch_.empty()) scratch_ += ' ';
    const std::size_t from = members_[first + m].begin;
    scratch_.append(text.substr(from, endOf(m) - from));
  }
  out_->resize(base_ + begin);
  out_->append(scratch_);
  if (scratch_.capacity() > (1 << 20)) std::string().swap(scratch_);
}

Status appendPrintedValue(std::string& out, std::string_view text) {
  ValuePrinter printer(out);
  PrinterEvents events{printer};
  return json::read(text, events);
}

}  // namespace skelmar::render
