#include "service/connection_workers.h"

namespace skelmar::service {

ConnectionWorkers::~ConnectionWorkers() {
  shutdown();
}

void ConnectionWorkers::enqueue(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
  // An idle thread takes the task unless earlier tasks are still waiting for one.
  if (idle_ >= tasks_.size()) {
    wake_.notify_one();
  } else if (threads_.size() < most_) {
    threads_.emplace_back([this] { work(); });
  }
}

void ConnectionWorkers::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& t : threads)
    t.join();
}

std::size_t ConnectionWorkers::threads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_.size();
}

void ConnectionWorkers::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    ++idle_;
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    --idle_;
    if (tasks_.empty()) return;  // stopping, with nothing left to run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace skelmar::service
