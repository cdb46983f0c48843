/*
 * Buffers text for a file descriptor and writes it out once 64 KiB are held, on flush() or on
 * destruction. The first failed write records its reason and sets failed_, after which later text
 * is dropped.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/output.h"

namespace skelmar::platform {
namespace {
constexpr std::size_t kFlushAt = 1 << 16;
}

FileOutput::FileOutput(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

FileOutput::~FileOutput() {
  flush();
}

void FileOutput::write(std::string_view text) {
  if (failed_) return;
  if (text.size() >= kFlushAt) {  // a long text goes out as it is, after what is held
    flush();
    return writeAll(text);
  }
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) flush();
}

void FileOutput::flush() {
  // After a failure this writes nothing, and the clear below discards what was held.
  writeAll(buffer_);
  buffer_.clear();
}

void FileOutput::writeAll(std::string_view rest) {
  while (!rest.empty() && !failed_) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      // A signal came before any byte was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      fail(std::strerror(errno), errno == EPIPE);
    } else {
      // The system may take only part of the text; the loop sends the rest.
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
}

void FileOutput::fail(std::string_view reason, bool closedPipe) {
  failed_ = true;
  closedPipe_ = closedPipe;
  const char* name = fd_ == 1 ? "/dev/stdout" : fd_ == 2 ? "/dev/stderr" : "output";
  failure_ = "write " + std::string(name) + ": " + std::string(reason);
  // Worded as the other messages are: "no space left on device".
  const std::size_t first = failure_.size() - reason.size();
  // An empty reason puts `first` at the end, where there is no letter to lower.
  if (first < failure_.size() && failure_[first] >= 'A' && failure_[first] <= 'Z')
    failure_[first] = static_cast<char>(failure_[first] - 'A' + 'a');
}

void ignoreBrokenPipes() {
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace skelmar::platform
