#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace skelmar::testlib {

// Runs each task (for the test service: each connection) on a thread of its own, so a connection
// whose reply is paused never holds up another. Threads that have finished are joined when the
// next task comes; joinAll() joins the rest.
class ThreadPerTask {
 public:
  ThreadPerTask() = default;
  ~ThreadPerTask() { joinAll(); }
  ThreadPerTask(const ThreadPerTask&) = delete;
  ThreadPerTask& operator=(const ThreadPerTask&) = delete;

  void run(std::function<void()> task);
  void joinAll();

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::mutex mutex_;
  std::list<Worker> workers_;
};

}  // namespace skelmar::testlib
