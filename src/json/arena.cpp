#include "json/arena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace skelmar::json::detail {
namespace {

// Shared blocks grow from 4 KiB up to this size; a request larger than a quarter of the next
// block gets a block of its own, so at most a quarter of a block is ever left unused at its end.
constexpr std::size_t kMaxBlockSize = std::size_t{1} << 20;

}  // namespace

void* Arena::allocate(std::size_t bytes, std::size_t align) {
  std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
  if (next_ != nullptr && pad + bytes <= left_) {
    std::byte* p = next_ + pad;
    next_ = p + bytes;
    left_ -= pad + bytes;
    return p;
  }
  if (bytes > blockSize_ / 4) {
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
    return blocks_.back().get();
  }
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize_));
  std::byte* p = blocks_.back().get();  // aligned for any fundamental type
  next_ = p + bytes;
  left_ = blockSize_ - bytes;
  blockSize_ = std::min(blockSize_ * 2, kMaxBlockSize);
  return p;
}

const char* Arena::copy(std::string_view text) {
  if (text.empty()) return nullptr;
  char* p = static_cast<char*>(allocate(text.size(), 1));
  std::memcpy(p, text.data(), text.size());
  return p;
}

}  // namespace skelmar::json::detail
