#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/utf8.h"

namespace skelmar::fuzzing {

// A property every input must keep: when it does not, the run stops with what was violated, and
// libFuzzer keeps the input.
inline void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

// Whether `s` is all well-formed UTF-8.
inline bool isValidUtf8(std::string_view s) {
  while (!s.empty()) {
    const utf8::Decoded d = utf8::decode(s);
    if (d.size == 1 && static_cast<unsigned char>(s[0]) >= 0x80) return false;
    s.remove_prefix(d.size);
  }
  return true;
}

}  // namespace skelmar::fuzzing
