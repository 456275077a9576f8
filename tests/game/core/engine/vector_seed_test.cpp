// The vector generator's seed from the tick counter.
#include "core/engine/vector_seed.h"
#include "game_test.h"
#include "orun/kernel/tick_count.h"

namespace velra::test {
namespace {

using game::engine::kVectorSeed;
using game::engine::mix_vector_seed;

class VectorSeedTest : public GameTest {
 protected:
  void put_lanes(uint32_t at, std::array<uint32_t, 4> v) {
    for (uint32_t i = 0; i < 4; ++i) put_u32(at + 4 * i, v[i]);
  }
  void put_parameters() {
    put_lanes(game::engine::kVectorSeedMask1, {0xDFFFFFEF, 0xDDFECB7F, 0xBFFAFFFF, 0xBFFFFFF6});
    put_lanes(game::engine::kVectorSeedMask2, {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    put_lanes(game::engine::kVectorSeedShift1, {13, 11, 17, 5});
    put_lanes(game::engine::kVectorSeedShift2, {7, 9, 3, 32});  // 32: low five bits 0
    put_lanes(game::engine::kVectorSeedShift3, {15, 14, 12, 1});
  }
};

// One state step, written out lane by lane for the reference.
std::array<uint32_t, 4> reference_step(std::array<uint32_t, 4> x, const uint32_t* m1,
                                       const uint32_t* m2, const uint32_t* s1, const uint32_t* s2,
                                       const uint32_t* s3) {
  std::array<uint32_t, 4> out;
  for (int i = 0; i < 4; ++i) {
    uint32_t r = x[(i + 1) % 4];
    r ^= r >> (s1[i] % 32);
    r ^= (r << (s2[i] % 32)) & m1[i];
    r ^= (r << (s3[i] % 32)) & m2[i];
    out[i] = r;
  }
  return out;
}

TEST_F(VectorSeedTest, MixingIsFourStateStepsOfTheGenerator) {
  put_parameters();
  const uint32_t m1[] = {0xDFFFFFEF, 0xDDFECB7F, 0xBFFAFFFF, 0xBFFFFFF6};
  const uint32_t m2[] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  const uint32_t s1[] = {13, 11, 17, 5}, s2[] = {7, 9, 3, 32}, s3[] = {15, 14, 12, 1};
  const std::array<uint32_t, 4> x0 = {0x12345678, 0x9ABCDEF0, 0x0F0F0F0F, 0xFFFFFFFF};
  auto want = x0;
  for (int k = 0; k < 4; ++k) want = reference_step(want, m1, m2, s1, s2, s3);
  EXPECT_EQ(mix_vector_seed(base, x0), want);
  // The same readings always give the same seed.
  EXPECT_EQ(mix_vector_seed(base, x0), mix_vector_seed(base, x0));
}

TEST_F(VectorSeedTest, SeedHoldsTheOffsetTickReadingsInOrder) {
  // Masks 0 and shift 31 make each step a rotation of the lanes that flips
  // bit 0 of a word with bit 31 set; that bit never changes, so after the
  // four steps every word is back in its lane as it was read: the seed is the
  // four offset readings, whatever the counter shows.
  put_lanes(game::engine::kVectorSeedShift1, {31, 31, 31, 31});
  ctx.r3 = 0x12345678;
  const auto before = static_cast<uint32_t>(orun::QueryGuestTickCount());
  sub_827423A0(ctx, base);
  const auto after = static_cast<uint32_t>(orun::QueryGuestTickCount());
  EXPECT_EQ(ctx.r3, kVectorSeed);
  EXPECT_EQ(u32(static_cast<uint32_t>(ctx.r1) + 20), 0x12345678u);
  // Each reading lies between the two outer ones and none comes before the
  // previous one, counted from `before` so that a wrap of the 32-bit reading
  // changes nothing.
  uint32_t previous = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t since = u32(kVectorSeed + 4 * i) - game::engine::kVectorSeedOffsets[i] - before;
    EXPECT_LE(since, after - before) << "lane " << i;
    EXPECT_GE(since, previous) << "lane " << i;
    previous = since;
  }
  // The state X and the output shift are untouched.
  for (uint32_t a = 0x83DC74B0; a < 0x83DC74C0; a += 4) EXPECT_EQ(u32(a), 0u);
  for (uint32_t a = 0x83DC74D0; a < 0x83DC74E0; a += 4) EXPECT_EQ(u32(a), 0u);
}

}  // namespace
}  // namespace velra::test
