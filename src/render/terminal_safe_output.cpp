#include "render/terminal_safe_output.h"

#include "render/control_characters.h"
#include "support/utf8.h"

namespace skelmar::render {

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
  // A character cut off at the end waits for the rest. The cut-off part starts at a lead byte,
  // which no sequence before it can include, so making the text before it and the rest visible
  // separately gives the same as making the whole visible.
  const std::size_t kept = utf8::cutOffTailLength(text);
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
