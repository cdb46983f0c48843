#include "testlib/thread_per_task.h"

#include <pthread.h>

#include <csignal>
#include <utility>

namespace skelmar::testlib {

void ThreadPerTask::run(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  Worker& worker = workers_.emplace_back();
  worker.thread = std::thread([&worker, task = std::move(task)] {
    // A write to a connection the client has closed must fail, not kill the test process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    task();
    worker.done = true;
  });
}

void ThreadPerTask::joinAll() {
  std::list<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (Worker& worker : workers)
    if (worker.thread.joinable()) worker.thread.join();
}

}  // namespace skelmar::testlib
