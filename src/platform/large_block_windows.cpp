#include <memory>

#include "platform/large_block.h"

namespace skelmar::platform {

// Large pages on Windows need a privilege that users do not have: plain memory.
LargeBlock::LargeBlock(std::size_t bytes)
    : data_(std::make_unique_for_overwrite<char[]>(bytes).release()), size_(bytes) {}

void LargeBlock::release() {
  delete[] data_;
  data_ = nullptr;
  size_ = 0;
}

}  // namespace skelmar::platform
