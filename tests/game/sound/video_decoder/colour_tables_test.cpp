// The colour-conversion tables from fixture constants (the chroma tables in
// their places, the luminance table with one fused multiply-add, saturation),
// the clamp table over -256..511, the motion-compensation kernel table and
// the decoding-state block.
#include <cmath>
#include <vector>

#include "game_test.h"
#include "sound/video_decoder/decoder_tables.h"

namespace velra::test {
namespace colour_tables_test {
namespace {

using namespace game::video_decoder;

// Five tables of 256 words lie here one after another, 1024 bytes each, followed at 5120 by the
// 768-word clamp table. Together they take 8192 bytes and end at 0x82E95628.
constexpr uint32_t kTables = 0x82E93628;

class ColourTablesTest : public GameTest {
 protected:
  // The table builder reads these doubles from guest memory, so they must be in place before it
  // runs.
  void put_constants(double a, double k, double s, double b1, double b2, double b3, double b4) {
    put_f64(kColourA, a);
    put_f64(kColourK, k);
    put_f64(kColourS, s);
    put_f64(kColourB1, b1);
    put_f64(kColourB2, b2);
    put_f64(kColourB3, b3);
    put_f64(kColourB4, b4);
  }
  int32_t entry(uint32_t table, uint32_t v) const {
    return static_cast<int32_t>(u32(kTables + table + 4 * v));
  }
};

TEST_F(ColourTablesTest, EachTableFollowsItsFormulaWithItsOwnConstant) {
  const double a = 1.164383561643836, k = 0.5, s = 65536.0;
  const double b1 = -0.391762290094914, b2 = -0.812967647237771, b3 = 2.017232142857143,
               b4 = 1.596026785714286;
  put_constants(a, k, s, b1, b2, b3, b4);
  put_u32(0x82E95628, 0x12345678);  // the word after the tables
  sub_829DE9B0(ctx, base);
  struct Table {
    uint32_t offset;
    double b;
  };
  // The constants do not follow table order: b4 belongs to the first table. Offset 3072 is left
  // out because the luminance table has its own formula, checked below.
  for (const Table& t : {Table{0, b4}, Table{1024, b1}, Table{2048, b2}, Table{4096, b3}}) {
    for (uint32_t v = 0; v < 256; ++v) {
      // The inputs are centred on 128, so entry 128 is 0 in all four tables. Entry 129 of the
      // first is 1.596... * 65536, stored as 104597.
      const double c = double(v) - 128;
      ASSERT_EQ(entry(t.offset, v), guest::to_s32(c * t.b * s)) << t.offset << " " << v;
    }
  }
  for (uint32_t v = 0; v < 256; ++v) {
    // K is added before scaling: at v = 16 the product vanishes and the entry is 0.5 * 65536 =
    // 32768.
    ASSERT_EQ(entry(3072, v), guest::to_s32(guest::fma(double(v) - 16, a, k) * s)) << v;
  }
  EXPECT_EQ(u32(0x82E95628), 0x12345678u);
}

// A = 1 + 2^-52, K = -3, S = 2^50: at v = 19 the fused 3A - 3 is 0.75 * 2^-50
// (entry 0) where a rounded product would give 2^-50 (entry 1); the ends
// leave the 32-bit range.
TEST_F(ColourTablesTest, LuminanceUsesOneRoundingAndSaturatesAtTheEnds) {
  const double a = 1.0 + std::ldexp(1.0, -52), s = std::ldexp(1.0, 50);
  put_constants(a, -3.0, s, 1e12, -1e12, 0.0, 1.0);
  sub_829DE9B0(ctx, base);
  EXPECT_EQ(entry(3072, 19), 0);
  // At v = 255 the value is about 236 * 2^50 and at v = 0 it is -19 * 2^50, so both stop at the
  // nearest 32-bit limit instead of wrapping.
  EXPECT_EQ(u32(kTables + 3072 + 4 * 255), 0x7FFFFFFFu);
  EXPECT_EQ(u32(kTables + 3072 + 4 * 0), 0x80000000u);
  EXPECT_EQ(u32(kTables + 1024 + 4 * 200), 0x7FFFFFFFu);  // 72 * 1e12 * 2^50
  EXPECT_EQ(u32(kTables + 2048 + 4 * 200), 0x80000000u);
}

TEST_F(ColourTablesTest, ClampTableLimitsMinus256To511) {
  // The 0xEE fill keeps old zeros from passing as clamped entries.
  guest::fill_guest(base, kTables + 5120, 0xEE, 3072);
  sub_829DE9B0(ctx, base);
  for (int32_t x = -256; x < 512; ++x) {
    const int32_t expected = x < 0 ? 0 : x > 255 ? 255 : x;
    // Entry 0 sits at 6144, 1024 bytes into the table, so x = -256 reaches its start at 5120. For
    // negative x the unsigned sum wraps round to the lower address.
    ASSERT_EQ(static_cast<int32_t>(u32(kTables + 6144 + 4 * x)), expected) << x;
  }
}

TEST_F(ColourTablesTest, KernelTableRepeatsTheThirdKernelWhereBitTwoIsSet) {
  sub_829DE118(ctx, base);
  // Bit 3 of the index picks the second set of four kernels. With bit 2 set, low bits of 3 give
  // the third kernel instead of the fourth, so entry 7 equals entry 6 and entry 15 equals entry
  // 14.
  const uint32_t expected[16] = {0x82A77788, 0x82A77A78, 0x82A778E0, 0x82A77C10,
                                 0x82A77788, 0x82A77A78, 0x82A778E0, 0x82A778E0,
                                 0x82A77F18, 0x82A785D0, 0x82A78230, 0x82A78C08,
                                 0x82A77F18, 0x82A785D0, 0x82A78230, 0x82A78230};
  for (uint32_t n = 0; n < 16; ++n) EXPECT_EQ(u32(0x82E93450 + 4 * n), expected[n]) << n;
}

TEST_F(ColourTablesTest, DecodingStateBlockTakesItsConstantsAndTheKernelTables) {
  constexpr uint32_t kBlock = 0x40400000 + 120;
  // The block is 21 words, 84 bytes; the 22nd filled word has to keep its 0xCC bytes.
  guest::fill_guest(base, kBlock, 0xCC, 88);
  // Passing this value through a floating-point conversion could set its quiet bit and give
  // 0x7FC00001, so word 8 shows that the bits were copied unchanged.
  put_u32(0x8204DA00, 0x7F800001);  // a signalling NaN, kept bit for bit
  // The two pointers land in words 16 and 17, the one from the higher address first.
  put_u32(0x83DEE4F0, 0x40201170);
  put_u32(0x83DEE4EC, 0x402011B0);
  ctx.r3 = kBlock;
  sub_829DE238(ctx, base);
  const uint32_t words[21] = {0,   0,          0x82A75508, 0x82A755A0, 0x80000000, 0x7FFFFFFF, 0,
                              0,   0x7F800001, 256,        0,          0,          0,          0,
                              512, 128,        0x40201170, 0x402011B0, 0,          0,          0};
  for (uint32_t i = 0; i < 21; ++i) EXPECT_EQ(u32(kBlock + 4 * i), words[i]) << 4 * i;
  EXPECT_EQ(u32(kBlock + 84), 0xCCCCCCCCu);
}

}  // namespace
}  // namespace colour_tables_test
}  // namespace velra::test
