#include "support/short_bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace skelmar::bytes {
namespace {

// Every length up to 70 (each size class and its limits), with a difference at every place.
TEST(ShortBytes, SameAndCopyAgreeWithTheCLibrary) {
  std::string a(80, 'x');
  for (std::size_t i = 0; i < a.size(); ++i)
    a[i] = static_cast<char>('a' + i % 26);
  for (std::size_t n = 0; n <= 70; ++n) {
    std::string b = a;
    EXPECT_TRUE(same(a.data(), b.data(), n)) << n;
    for (std::size_t at = 0; at < n; ++at) {
      b[at] = '#';
      EXPECT_FALSE(same(a.data(), b.data(), n)) << n << " differing at " << at;
      b[at] = a[at];
    }
    std::string to(80, '.');
    copy(to.data() + 1, a.data(), n);
    EXPECT_EQ(to, "." + a.substr(0, n) + std::string(79 - n, '.')) << n;
  }
}

}  // namespace
}  // namespace skelmar::bytes
