#pragma once

#include <string>
#include <string_view>

#include "platform/output.h"

namespace skelmar::render {

// Passes text on to `inner`, which must outlive it. When `inner` is a terminal, control
// characters are made visible first (makeControlsVisible), so text from the service or the
// configuration cannot move the cursor, rewrite a line or send escape sequences; otherwise the
// bytes pass unchanged. A write that ends inside a UTF-8 sequence keeps that incomplete end until
// the next write, flush() or destruction, so the result never depends on how the text was split.
class TerminalSafeOutput final : public platform::Output {
 public:
  explicit TerminalSafeOutput(platform::Output& inner);
  ~TerminalSafeOutput() override;
  TerminalSafeOutput(const TerminalSafeOutput&) = delete;
  TerminalSafeOutput& operator=(const TerminalSafeOutput&) = delete;

  void write(std::string_view text) override;
  // Writes a kept incomplete end as it is (made visible) and flushes `inner`.
  void flush() override;
  std::string writeFailure() const override { return inner_.writeFailure(); }
  bool isTerminal() const override { return terminal_; }

 private:
  void writeTail();

  platform::Output& inner_;
  bool terminal_;
  std::string tail_;     // the incomplete UTF-8 sequence that ended the last write
  std::string joined_;   // tail_ and the next text
  std::string visible_;  // the text made visible, reused between writes
};

}  // namespace skelmar::render
