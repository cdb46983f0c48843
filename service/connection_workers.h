#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace skelmar::service {

// The threads that serve the connections: each connection gets a thread of its own, an idle one
// when there is one, otherwise a new one up to `most`; only beyond that do connections wait, in
// order of arrival. A few slow or idle clients thus hold a few threads and never the service.
class ConnectionWorkers : public httplib::TaskQueue {
 public:
  explicit ConnectionWorkers(std::size_t most) : most_(most) {}
  ~ConnectionWorkers() override;
  ConnectionWorkers(const ConnectionWorkers&) = delete;
  ConnectionWorkers& operator=(const ConnectionWorkers&) = delete;

  void enqueue(std::function<void()> task) override;
  // Runs what is queued, then ends and joins every thread.
  void shutdown() override;

  // The threads started so far.
  std::size_t threads();

 private:
  void work();

  const std::size_t most_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace skelmar::service
