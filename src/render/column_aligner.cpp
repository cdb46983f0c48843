#include "render/column_aligner.h"

#include <algorithm>
#include <array>

namespace skelmar::render {
namespace {

constexpr char kEscape = '\xFF';
constexpr std::size_t kWriteChunk = 1 << 16;
constexpr std::size_t kFirstTextChunk = 1 << 12;
constexpr std::size_t kLargestTextChunk = 1 << 20;

// The bytes the aligner acts on outside an escaped run.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (char c : {'\t', '\v', '\n', '\f', kEscape})
    special[static_cast<unsigned char>(c)] = true;
  return special;
}();

}  // namespace

ColumnAligner::ColumnAligner(platform::Output& out) : out_(out) {
  chunks_.emplace_back().reserve(kFirstTextChunk);
}

void ColumnAligner::write(std::string_view text) {
  std::size_t taken = 0;  // text before this is held
  std::size_t i = 0;
  while (i < text.size()) {
    if (escaped_) {
      const std::size_t end = text.find(kEscape, i);
      if (end == std::string_view::npos) break;
      escaped_ = false;
      i = end + 1;
      continue;
    }
    while (i < text.size() && !kSpecial[static_cast<unsigned char>(text[i])])
      ++i;
    if (i == text.size()) break;
    const char c = text[i++];
    if (c == kEscape) {
      escaped_ = true;
      continue;
    }
    append(text.substr(taken, i - taken));
    taken = i;
    cellBegin_ = chunks_.back().size();
    if (c == '\t' || c == '\v') {
      ++lineColumns_;
    } else {
      endLine(c == '\f');
    }
  }
  append(text.substr(taken));
}

void ColumnAligner::append(std::string_view text) {
  std::string& last = chunks_.back();
  if (last.size() + text.size() > last.capacity() && cellBegin_ > 0) {
    // Start the next chunk with the unfinished cell, which stays in one piece.
    const std::size_t unfinished = last.size() - cellBegin_;
    std::string next;
    next.reserve(
        std::max(std::min(2 * last.capacity(), kLargestTextChunk), unfinished + text.size()));
    next.append(last, cellBegin_);
    last.resize(cellBegin_);
    cellBegin_ = 0;
    chunks_.push_back(std::move(next));
  }
  chunks_.back().append(text);
}

void ColumnAligner::endLine(bool formFeed) {
  // A line without a tab has nothing in any column, so no later line can change how the lines
  // so far print.
  const bool writeNow = formFeed || lineColumns_ == 0;
  lineColumns_ = 0;
  if (writeNow) flush();
}

void ColumnAligner::flush() {
  for (const std::string& chunk : chunks_)
    layout_.measure(chunk);
  layout_.endMeasure();
  for (const std::string& chunk : chunks_) {
    layout_.write(chunk, pending_);
    if (pending_.size() >= kWriteChunk) emit(pending_);
  }
  emit(pending_);
  layout_.reset();
  chunks_.resize(1);
  chunks_.front().clear();
  cellBegin_ = 0;
  lineColumns_ = 0;
  escaped_ = false;
}

void ColumnAligner::emit(std::string_view text) {
  if (!text.empty()) out_.write(text);
  pending_.clear();
}

}  // namespace skelmar::render
