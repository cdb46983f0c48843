#include "service/connection_workers.h"

namespace skelmar::service {

ConnectionWorkers::~ConnectionWorkers() {
  shutdown();
}

void ConnectionWorkers::enqueue(std::function<void()> task) {
  joinFinished();
  std::lock_guard<std::mutex> lock(mutex_);
  tasks_.push_back(std::move(task));
  // An idle thread takes the task unless earlier tasks are still waiting for one.
  if (idle_ >= tasks_.size()) {
    wake_.notify_one();
  } else if (threads_.size() < most_ && !stopping_) {
    // The thread learns its place in the list only once it is there.
    auto self = threads_.emplace(threads_.end());
    *self = std::thread([this, self] { work(self); });
  }
}

void ConnectionWorkers::shutdown() {
  Threads threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  wake_.notify_all();
  for (std::thread& t : threads)
    t.join();
  joinFinished();
}

std::size_t ConnectionWorkers::threads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return threads_.size();
}

void ConnectionWorkers::joinFinished() {
  std::vector<std::thread> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finished.swap(finished_);
  }
  for (std::thread& t : finished)
    t.join();
}

void ConnectionWorkers::work(Threads::iterator self) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    ++idle_;
    bool woken = wake_.wait_for(lock, idleLife_, [this] { return stopping_ || !tasks_.empty(); });
    --idle_;
    if (!woken) {
      // Idle for too long: hand this thread's holder over to be joined, and end.
      finished_.push_back(std::move(*self));
      threads_.erase(self);
      return;
    }
    if (tasks_.empty()) return;  // stopping, with nothing left to run
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace skelmar::service
