#pragma once

#include <string>
#include <string_view>

namespace skelmar::platform {

// Text the program writes: standard output, standard error, or a buffer in tests. Write errors
// are not reported as they happen: output to a closed pipe (`skelmar ... | head -1`) simply goes
// missing, and any other loss is reported once the run is over (finishStandardOutput). A command
// whose output is its whole point asks for writeFailure() after a flush() and reports it itself.
class Output {
 public:
  virtual ~Output() = default;
  virtual void write(std::string_view text) = 0;
  // Hands everything written so far to the system.
  virtual void flush() {}
  // Why text written so far was lost ("write /dev/stdout: broken pipe"); empty when none was.
  // The caller takes charge of reporting it.
  virtual std::string writeFailure() const { return {}; }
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
  std::string writeFailure() const override {
    failureTaken_ = true;
    return failure_;
  }
  bool isTerminal() const override { return terminal_; }

  // The loss still to be reported: one that nobody asked about through writeFailure() and that
  // a closed pipe did not cause (a reader that stopped reading wanted no more). Empty when none.
  std::string unreportedFailure() const {
    return failureTaken_ || closedPipe_ ? std::string() : failure_;
  }

 private:
  void fail(std::string_view reason, bool closedPipe);
  void writeAll(std::string_view text);

  int fd_;
  bool terminal_;
  bool failed_ = false;
  bool closedPipe_ = false;
  mutable bool failureTaken_ = false;
  std::string failure_;
  std::string buffer_;
};

// The run's exit status once everything is flushed: standard output lost for any reason but a
// closed pipe, and not reported by the command, is reported on `err` as "Error: write
// /dev/stdout: <reason>" and fails the run, also a run that succeeded otherwise.
int finishStandardOutput(const FileOutput& out, Output& err, int status);

// Makes writes to a closed pipe fail with an error instead of ending the process with SIGPIPE.
void ignoreBrokenPipes();

}  // namespace skelmar::platform
