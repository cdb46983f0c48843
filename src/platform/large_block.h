#pragma once

#include <cstddef>

namespace skelmar::platform {

// Room for many bytes that is filled front to back and given back whole (the kept cells of a long
// listing). Where the system offers them, it is made of huge pages, so that filling it takes one
// page fault for every 2 MiB rather than for every 4 KiB. Fails as `new` does (std::bad_alloc).
class LargeBlock {
 public:
  // Sizes from this one up are worth huge pages.
  static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

  LargeBlock() = default;
  explicit LargeBlock(std::size_t bytes);
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept;
  LargeBlock& operator=(LargeBlock&& other) noexcept;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  char* data() const { return data_; }
  // At least the bytes asked for.
  std::size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;  // else from new[]
};

}  // namespace skelmar::platform
