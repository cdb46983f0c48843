#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <new>

#include "platform/large_block.h"

namespace skelmar::platform {

// A block of huge-page size and more is mapped on its own at a huge page boundary (a huge page
// must lie whole inside the mapping) and offered huge pages; a smaller one comes from new[].
LargeBlock::LargeBlock(std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  if (bytes >= kHugePageBytes) {
    const std::size_t size = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* const mapped = ::mmap(nullptr, size + kHugePageBytes, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* const begin = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(begin);
    const std::size_t head = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
    if (head != 0) ::munmap(begin, head);
    ::munmap(begin + head + size, kHugePageBytes - head);
    data_ = begin + head;
    size_ = size;
    mapped_ = true;
    ::madvise(data_, size_, MADV_HUGEPAGE);  // a hint: without huge pages it works all the same
    return;
  }
#endif
  data_ = std::make_unique_for_overwrite<char[]>(bytes).release();
  size_ = bytes;
}

void LargeBlock::release() {
  if (data_ == nullptr) return;
  if (mapped_) {
    ::munmap(data_, size_);
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  size_ = 0;
}

}  // namespace skelmar::platform
