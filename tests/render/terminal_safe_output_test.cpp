/*
 * Sends controls and UTF-8, whole, split and cut short, through TerminalSafeOutput and compares
 * what reaches the FakeOutput behind it. The fake's flag picks the path: a terminal gets controls
 * in visible form, a redirected output gets the bytes unchanged. Split writes are held to
 * makeControlsVisible on the whole text. The fake must outlive the wrapper, whose destructor can
 * still write to it.
 */
#include "render/terminal_safe_output.h"

#include <gtest/gtest.h>

#include <string>

#include "render/control_characters.h"

namespace skelmar::render {
namespace {

// Collects the text like a test buffer, but claims to be a terminal.
class FakeOutput final : public platform::Output {
 public:
  explicit FakeOutput(bool terminal) : terminal_(terminal) {}
  void write(std::string_view text) override {
    // A cut at either end gives the wrapper an empty text, and a held byte leaves it nothing to
    // pass on; neither may arrive as an empty write.
    EXPECT_FALSE(text.empty());
    text_.append(text);
  }
  void flush() override { ++flushes_; }
  bool isTerminal() const override { return terminal_; }

  const std::string& text() const { return text_; }
  int flushes() const { return flushes_; }

 private:
  bool terminal_;
  std::string text_;
  int flushes_ = 0;
};

// Control characters, C1 controls in both forms, multi-byte characters and invalid bytes.
const std::string kMixed =
    "\x1B[31mred\r\xE2\x9C\x93 \xC2\x9B"
    "2J\x9B \xF0\x9F\x98\x80\xE2\x94\x80\xE2\x9C\xC3"
    "\xA9\x7F\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82";

TEST(RenderTerminalSafeOutput, MakesControlsVisibleOnATerminal) {
  FakeOutput terminal(true);
  {
    TerminalSafeOutput safe(terminal);
    EXPECT_TRUE(safe.isTerminal());
    safe.write("\x1B]0;owned\x07title\rX\n");
    EXPECT_EQ(terminal.text(), "^[]0;owned^Gtitle^MX\n");
  }
  EXPECT_EQ(terminal.flushes(), 0);
}

TEST(RenderTerminalSafeOutput, PassesBytesUnchangedWhenRedirected) {
  FakeOutput file(false);
  TerminalSafeOutput safe(file);
  EXPECT_FALSE(safe.isTerminal());
  safe.write(kMixed.substr(0, 5));
  safe.write(kMixed.substr(5));
  // No flush comes first: the unfinished E2 82 that ends kMixed must already be here.
  EXPECT_EQ(file.text(), kMixed);
}

TEST(RenderTerminalSafeOutput, SplitWritesGiveTheSameTextAsOneWrite) {
  const std::string whole = makeControlsVisible(kMixed);
  for (std::size_t cut = 0; cut <= kMixed.size(); ++cut) {
    FakeOutput terminal(true);
    TerminalSafeOutput safe(terminal);
    safe.write(kMixed.substr(0, cut));
    safe.write(kMixed.substr(cut));
    // Releases that E2 82, which is held on a terminal and would be missing from the text.
    safe.flush();
    EXPECT_EQ(terminal.text(), whole) << "cut at " << cut;
  }
  FakeOutput terminal(true);
  TerminalSafeOutput safe(terminal);
  for (char c : kMixed)
    safe.write(std::string_view(&c, 1));
  safe.flush();
  EXPECT_EQ(terminal.text(), whole);
}

TEST(RenderTerminalSafeOutput, KeepsACutOffSequenceUntilTheNextWriteOrFlush) {
  FakeOutput terminal(true);
  TerminalSafeOutput safe(terminal);
  safe.write("a\xC2");  // the first half of U+009B
  EXPECT_EQ(terminal.text(), "a");
  // In one literal, \x would take the 1 as a further hex digit.
  safe.write(
      "\x9B"
      "1m");
  EXPECT_EQ(terminal.text(), "a^[[1m");

  safe.write("b\xE2\x9C");  // two thirds of "✓", never completed
  EXPECT_EQ(terminal.text(), "a^[[1mb");
  safe.flush();
  // E2 stays a byte; the stray 9C is a C1 control and prints as ^[ plus the byte less 40 hex: 5C,
  // a backslash.
  EXPECT_EQ(terminal.text(), "a^[[1mb\xE2^[\\");
  EXPECT_EQ(terminal.flushes(), 1);
}

// Bytes that no later byte can make valid are shown at once, not held for a next write.
TEST(RenderTerminalSafeOutput, WritesAnEndThatCannotCompleteAtOnce) {
  // Overlong, surrogate, past U+10FFFF, and two bytes that start no character.
  for (const std::string end : {"\xE0\x80", "\xED\xA0", "\xF4\x90\x80", "\xC1", "\xFF"}) {
    FakeOutput terminal(true);
    TerminalSafeOutput safe(terminal);
    safe.write("c" + end);
    EXPECT_EQ(terminal.text(), makeControlsVisible("c" + end)) << testing::PrintToString(end);
  }
}

TEST(RenderTerminalSafeOutput, WritesAKeptEndWhenDestroyed) {
  FakeOutput terminal(true);
  {
    TerminalSafeOutput safe(terminal);
    safe.write("x\xF0\x9F\x98");
  }
  // By the same rule 9F gives ^[_ and 98 gives ^[X.
  EXPECT_EQ(terminal.text(), "x\xF0^[_^[X");
}

}  // namespace
}  // namespace skelmar::render
