// The connection threads: a busy connection never holds up another while there is room for a
// thread, the bound holds, and idle threads end.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "service/connection_workers.h"

namespace skelmar::service {
namespace {

using namespace std::chrono_literals;

// Polls until the condition holds; false after 5 s.
template <class Condition>
bool eventually(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ConnectionWorkersTest, BlockedTasksHoldOnlyTheirOwnThreadsUpToTheBound) {
  // Declared before the workers, so every thread has ended before these go.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0}, ran{0};
  ConnectionWorkers workers(3);
  for (int i = 0; i < 2; ++i) {
    workers.enqueue([&] {
      ++started;
      released.wait();
    });
  }
  ASSERT_TRUE(eventually([&] { return started == 2; }));
  workers.enqueue([&] { ++ran; });  // a third thread serves it beside the two blocked ones
  EXPECT_TRUE(eventually([&] { return ran == 1; }));

  workers.enqueue([&] {
    ++started;
    released.wait();
  });
  ASSERT_TRUE(eventually([&] { return started == 3; }));
  workers.enqueue([&] { ++ran; });  // all three threads are blocked: this one waits
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(workers.threads(), 3u);
  release.set_value();
  EXPECT_TRUE(eventually([&] { return ran == 2; }));
}

TEST(ConnectionWorkersTest, IdleThreadsEndAndShutdownRunsWhatIsQueued) {
  std::atomic<int> ran{0};
  ConnectionWorkers workers(8, 20ms);
  for (int i = 0; i < 8; ++i) {
    workers.enqueue([&] {
      std::this_thread::sleep_for(5ms);
      ++ran;
    });
  }
  EXPECT_TRUE(eventually([&] { return ran == 8; }));
  EXPECT_TRUE(eventually([&] { return workers.threads() == 0; }));
  workers.enqueue([&] { ++ran; });  // a new thread after the others ended
  EXPECT_TRUE(eventually([&] { return ran == 9; }));

  ConnectionWorkers one(1);
  for (int i = 0; i < 20; ++i)
    one.enqueue([&] { ++ran; });
  one.shutdown();
  EXPECT_EQ(ran, 29);
  EXPECT_EQ(one.threads(), 0u);
}

}  // namespace
}  // namespace skelmar::service
