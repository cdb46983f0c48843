#pragma once

#include <string>
#include <string_view>

namespace skelmar::platform {

// Text the program writes: standard output, standard error, or a buffer in tests. Write errors
// are not reported: output to a closed pipe (`skelmar ... | head -1`) simply goes missing.
class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view text) = 0;
  // Hands everything written so far to the system.
  virtual void flush() {}
  // Whether the text ends up on a terminal (where control characters would act on it).
  virtual bool isTerminal() const { return false; }
};

// Collects the text, for tests.
class StringOutput final : public Output {
 public:
  void write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

// Writes to a file descriptor of this process, buffered until flush() or destruction. After a
// failed write (a closed pipe, a full disk) everything later is dropped.
class FileOutput final : public Output {
 public:
  explicit FileOutput(int fd);
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  void write(std::string_view text) override;
  void flush() override;
  bool isTerminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
  bool failed_ = false;
  std::string buffer_;
};

// Makes writes to a closed pipe fail with an error instead of ending the process with SIGPIPE.
void ignoreBrokenPipes();

}  // namespace skelmar::platform
