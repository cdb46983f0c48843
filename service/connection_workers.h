#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace skelmar::service {

// The threads that serve the connections: each connection gets a thread of its own, an idle one
// when there is one, otherwise a new one up to `most`; only beyond that do connections wait, in
// order of arrival. A few slow or idle clients thus hold a few threads and never the service.
// A thread left idle for `idleLife` ends, so a burst of connections leaves no crowd behind.
class ConnectionWorkers : public httplib::TaskQueue {
 public:
  explicit ConnectionWorkers(std::size_t most,
                             std::chrono::milliseconds idleLife = std::chrono::seconds(30))
      : most_(most), idleLife_(idleLife) {}
  ~ConnectionWorkers() override;
  ConnectionWorkers(const ConnectionWorkers&) = delete;
  ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;

  void enqueue(std::function<void()> task) override;
  // Runs what is queued, then ends and joins every thread.
  void shutdown() override;

  // The threads running now, busy or idle.
  std::size_t threads();

 private:
  using Threads = std::list<std::thread>;
  void work(Threads::iterator self);
  void joinFinished();

  const std::size_t most_;
  const std::chrono::milliseconds idleLife_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  Threads threads_;
  std::vector<std::thread> finished_;  // ended by idleness, to be joined
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace skelmar::service
