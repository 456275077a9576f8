// A small deterministic generator for benchmark data (xorshift), so that both
// sides of a pair and every run see the same values.
#pragma once

#include <cstdint>

namespace velra::bench {

struct Random {
  uint32_t x;
  uint32_t next() {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    return x;
  }
  // Uniform in lo..hi.
  int32_t in(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(next() % static_cast<uint32_t>(hi - lo + 1));
  }
};

}  // namespace velra::bench
