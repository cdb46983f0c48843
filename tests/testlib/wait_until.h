#pragma once

#include <chrono>
#include <thread>

namespace skelmar::testlib {

// Polls `condition` until it holds or five seconds pass; whether it held. For states that another
// thread reaches soon, such as a connection being accepted.
template <class Condition>
bool waitUntil(Condition condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace skelmar::testlib
