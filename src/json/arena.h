#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace skelmar::json::detail {

// Storage for the arrays and decoded strings of a Document: blocks of raw memory handed out in
// order and freed all at once, so that nothing is destroyed value by value (a deep document is
// released without recursion). Only trivially destructible objects may live in it.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&&) noexcept = default;
  Arena& operator=(Arena&&) noexcept = default;

  // `bytes` bytes aligned to `align` (a power of two no larger than alignof(max_align_t)).
  void* allocate(std::size_t bytes, std::size_t align);

  // A copy of the elements, or null when there are none.
  template <class T>
  const T* copy(std::span<const T> elements) {
    if (elements.empty()) return nullptr;
    T* first = static_cast<T*>(allocate(elements.size_bytes(), alignof(T)));
    std::uninitialized_copy(elements.begin(), elements.end(), first);
    return first;
  }
  // A copy of the text (its size is the view's).
  const char* copy(std::string_view text);

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;  // the free part of the current block
  std::size_t left_ = 0;
  std::size_t blockSize_ = 4096;  // the size of the next shared block
};

}  // namespace skelmar::json::detail
