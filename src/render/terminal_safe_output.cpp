#include "render/terminal_safe_output.h"

#include <algorithm>

#include "render/control_characters.h"

namespace skelmar::render {
namespace {

// The length of the lead byte's sequence, or 0 for a byte that does not begin one.
std::size_t sequenceLength(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// How many bytes at the end of `text` begin a UTF-8 sequence that the text cuts off. The cut-off
// part starts at a lead byte, which no sequence before it can include, so making the text before
// it and the rest visible separately gives the same as making the whole visible.
std::size_t incompleteEnd(std::string_view text) {
  const std::size_t lookBack = std::min<std::size_t>(3, text.size());
  for (std::size_t k = 1; k <= lookBack; ++k) {
    const auto b = static_cast<unsigned char>(text[text.size() - k]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte
    return sequenceLength(b) > k ? k : 0;
  }
  return 0;
}

}  // namespace

TerminalSafeOutput::TerminalSafeOutput(platform::Output& inner)
    : inner_(inner), terminal_(inner.isTerminal()) {}

TerminalSafeOutput::~TerminalSafeOutput() {
  writeTail();
}

void TerminalSafeOutput::write(std::string_view text) {
  if (!terminal_) {
    inner_.write(text);
    return;
  }
  if (!tail_.empty()) {
    joined_.assign(tail_).append(text);
    tail_.clear();
    text = joined_;
  }
  const std::size_t kept = incompleteEnd(text);
  visible_.clear();
  appendControlsVisible(visible_, text.substr(0, text.size() - kept));
  tail_.assign(text.substr(text.size() - kept));
  if (!visible_.empty()) inner_.write(visible_);
}

void TerminalSafeOutput::flush() {
  writeTail();
  inner_.flush();
}

void TerminalSafeOutput::writeTail() {
  if (tail_.empty()) return;
  visible_.clear();
  appendControlsVisible(visible_, tail_);
  tail_.clear();
  inner_.write(visible_);
}

}  // namespace skelmar::render
