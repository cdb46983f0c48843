#include <signal.h>
#include <unistd.h>

#include <cerrno>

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
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) flush();
}

void FileOutput::flush() {
  std::string_view rest = buffer_;
  while (!rest.empty() && !failed_) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
    } else {
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  buffer_.clear();
}

void ignoreBrokenPipes() {
  ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace skelmar::platform
