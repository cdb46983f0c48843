#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"

namespace skelmar::testlib {

// A running skelmar-service with its standard output and error on pipes; killed and reaped when
// the holder goes away, unless a test waited for its end.
class ServiceProcess {
 public:
  explicit ServiceProcess(const std::vector<std::string>& args);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  // Standard output up to its `lines`-th line feed (or all of it once it ends); at most 10 s.
  std::string readLines(int lines);

  void signal(int number);
  // The process id; -1 once a test waited for its end.
  pid_t pid() const { return pid_; }

  // The exit status, with everything left on both streams; nothing when the process did not
  // exit normally within 10 s.
  std::optional<int> wait();

  const std::string& out() const { return out_text_; }
  const std::string& err() const { return err_text_; }

 private:
  pid_t pid_ = -1;
  platform::FileDescriptor out_, err_;
  std::string out_text_, err_text_;
};

// The address and first API key that a started service printed.
struct ServiceAddress {
  int port = 0;
  std::string baseUrl;  // http://127.0.0.1:PORT
  std::string key;
};

// Reads the two lines a service prints once it listens; nothing (and a test failure) when they
// do not come or do not have their form.
std::optional<ServiceAddress> awaitStart(ServiceProcess& process);

}  // namespace skelmar::testlib
