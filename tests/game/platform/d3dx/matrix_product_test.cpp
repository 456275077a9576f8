// The platform library's 4x4 product L x M: element (r, c) is one chain over
// row r of L, a multiply then fused multiply-adds in column order, each step
// flushed as the vector unit flushes denormals; either input may be the
// destination, and matrices lying across the high region's shift give the
// same bits.
#include <cstdint>
#include <vector>

#include "game_test.h"

namespace {

constexpr uint32_t kLeft = 0x83500000, kRight = 0x83500100, kOut = 0x83500200;

struct Chain {
  const char* what;
  float l[4], m[4];  // row r of L, column r of M
  uint32_t bits;     // element (r, r)
};

// Each chain's value is the one the rule gives and no other reading:
// unfused steps, another order, no flush or a flush losing the sign all
// give other bits.
const Chain kChains[4] = {
    // fma(1 + 2^-12, 1 + 2^-12, -1) is exact; a rounded product leaves 2^-11.
    {"fused", {-1, 1 + 0x1p-12f, 0, 0}, {1, 1 + 0x1p-12f, 0, 0}, 0x3A000400},
    // 2^-24, then 1 + 2^-24 rounds to 1, stays 1, then 1 - 1: 0. The other
    // order ends on 2^-23.
    {"column order", {0x1p-24f, 1, 0x1p-24f, 1}, {1, 1, 1, -1}, 0x00000000},
    // The first step's 2^-140 is flushed; kept, it would add to 2^-125.
    {"flushed step", {0x1p-70f, 1, 0, 0}, {0x1p-70f, 0x1p-125f, 0, 0}, 0x01000000},
    // -2^-140 throughout, flushed to the zero of its sign.
    {"signed flush", {-0x1p-70f, -0.0f, -0.0f, -0.0f}, {0x1p-70f, 1, 1, 1}, 0x80000000},
};

class D3dxMatrixProductTest : public velra::test::GameTest {
 protected:
  // The first `count` chains; the rest of both matrices zero.
  void place(uint32_t left, uint32_t right, uint32_t count = 4) {
    for (uint32_t r = 0; r < 4; ++r) {
      for (uint32_t k = 0; k < 4; ++k) {
        put_f32(left + 16 * r + 4 * k, r < count ? kChains[r].l[k] : 0.0f);
        put_f32(right + 16 * k + 4 * r, r < count ? kChains[r].m[k] : 0.0f);
      }
    }
  }
  // The 16 words at `at`, each read through the guest's address map.
  std::vector<uint32_t> words(uint32_t at) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 16; ++i) out.push_back(u32(at + 4 * i));
    return out;
  }
  void multiply(uint32_t out, uint32_t left, uint32_t right) {
    ctx.r3 = out;
    ctx.r4 = left;
    ctx.r5 = right;
    sub_8278DBE0(ctx, base);
  }
};

TEST_F(D3dxMatrixProductTest, EachElementIsOneFlushedFusedChainOverTheRow) {
  place(kLeft, kRight);
  multiply(kOut, kLeft, kRight);
  for (uint32_t r = 0; r < 4; ++r)
    EXPECT_EQ(u32(kOut + 20 * r), kChains[r].bits) << kChains[r].what;
  // An element off the diagonal: row 0 of L with column 1 of M.
  EXPECT_EQ(f32(kOut + 4), 0x1p-12f);
  // The same two first chains among matrices with no tiny element.
  place(kLeft, kRight, 2);
  multiply(kOut, kLeft, kRight);
  for (uint32_t r = 0; r < 2; ++r)
    EXPECT_EQ(u32(kOut + 20 * r), kChains[r].bits) << kChains[r].what << ", no tiny element";
  EXPECT_EQ(f32(kOut + 4), 0x1p-12f);
}

TEST_F(D3dxMatrixProductTest, EitherInputMayBeTheDestinationAndTheHighRegionChangesNothing) {
  place(kLeft, kRight);
  multiply(kOut, kLeft, kRight);
  const std::vector<uint32_t> expected = words(kOut);
  multiply(kRight, kLeft, kRight);
  EXPECT_EQ(words(kRight), expected);
  place(kLeft, kRight);
  multiply(kLeft, kLeft, kRight);
  EXPECT_EQ(words(kLeft), expected);
  // A left input and destination, then a right input, lying across
  // 0xE0000000, where the host image shifts by a page.
  constexpr uint32_t kAcross = 0xDFFFFFE0;
  place(kAcross, kRight);
  multiply(kAcross, kAcross, kRight);
  EXPECT_EQ(words(kAcross), expected);
  place(kLeft, kAcross);
  multiply(kOut, kLeft, kAcross);
  EXPECT_EQ(words(kOut), expected);
}

}  // namespace
