#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace skelmar::testing {

// An httplib task queue that runs each task (for a server: each connection) on a thread of its
// own, so a connection whose reply is paused never holds up another. Threads that have finished
// are joined when the next task comes; shutdown() joins the rest.
class ThreadPerTask final : public httplib::TaskQueue {
 public:
  ThreadPerTask() = default;
  ~ThreadPerTask() override { shutdown(); }
  ThreadPerTask(const ThreadPerTask&) = delete;
  ThreadPerTask& operator=(const ThreadPerTask&) = delete;

  void enqueue(std::function<void()> task) override;
  void shutdown() override;

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> done{false};
  };
  std::mutex mutex_;
  std::list<Worker> workers_;
};

}  // namespace skelmar::testing
