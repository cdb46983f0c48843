/*
 * Hands a block's memory from one object to another, leaving the source null so that only one
 * destructor frees it.
 */
#include "platform/large_block.h"

#include <utility>

namespace skelmar::platform {

LargeBlock::~LargeBlock() {
  release();
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
  if (this != &other) {
    // Must come first, while size_ and mapped_ still describe the old block.
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

}  // namespace skelmar::platform
