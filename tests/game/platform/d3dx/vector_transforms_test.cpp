// Vector transforms of the platform library: three floats through the rows
// of a matrix, each product and sum rounded in the order x, y, z (then the
// translation row for a point), and nothing written past the three results;
// four floats through all four rows, in place as well.
#include "game_test.h"

namespace {

constexpr uint32_t kSource = 0x83500000, kOut = 0x83500100;

class VectorTransformsTest : public velra::test::GameTest {};

TEST_F(VectorTransformsTest, ColumnsSumInRowOrderAndOnlyThreeWordsAreWritten) {
  // Column 0 cancels its first two terms before the third is added, column 2
  // only after it: a different order of the sums gives 0 and 1 instead.
  const float m[16] = {1e8f,  2,  1,     7,   // row 0
                       -1e8f, 3,  1e8f,  7,   // row 1
                       1,     4,  -1e8f, 7,   // row 2
                       0.5f,  10, 0,     7};  // row 3
  struct Case {
    uint32_t matrix;  // one placement straddles the start of the high region
    bool point;
    float expected[3];
  } cases[] = {
      {0x83500200, true, {1.5f, 19, 0}},
      {0x83500200, false, {1, 9, 0}},
      {0xDFFFFFE8, true, {1.5f, 19, 0}},
      {0xDFFFFFE8, false, {1, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.matrix << (c.point ? " point" : " direction"));
    for (uint32_t i = 0; i < 16; ++i) put_f32(c.matrix + 4 * i, m[i]);
    for (uint32_t i = 0; i < 3; ++i) put_f32(kSource + 4 * i, 1.0f);
    put_u32(kOut + 12, 0xA5A5A5A5);
    ctx.r3 = kOut, ctx.r4 = kSource, ctx.r5 = c.matrix;
    if (c.point) {
      sub_8278D910(ctx, base);
    } else {
      sub_8278D880(ctx, base);
    }
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(f32(kOut + 4 * j), c.expected[j]) << j;
    EXPECT_EQ(u32(kOut + 12), 0xA5A5A5A5u);
  }
}

TEST_F(VectorTransformsTest, FourComponentsTakeTheWRowAndMayOverwriteTheSource) {
  // out = x·row0 + y·row1 + z·row2 + w·row3 for all four columns, summed in
  // that order: column 0 cancels 1e8 before the 1 of row 2 and the 2 of row 3
  // are added.
  const float m[16] = {1e8f,  1,  0,   0,      // row 0
                       -1e8f, 0,  1,   0,      // row 1
                       1,     0,  0,   1,      // row 2
                       1,     10, 100, 1000};  // row 3
  for (const uint32_t matrix : {0x83500200u, 0xDFFFFFE8u}) {
    SCOPED_TRACE(testing::Message() << std::hex << matrix);
    for (uint32_t i = 0; i < 16; ++i) put_f32(matrix + 4 * i, m[i]);
    const float v[4] = {1, 1, 1, 2};
    for (const uint32_t out : {kOut, kSource}) {
      for (uint32_t i = 0; i < 4; ++i) put_f32(kSource + 4 * i, v[i]);
      put_u32(out + 16, 0xA5A5A5A5);
      ctx.r3 = out, ctx.r4 = kSource, ctx.r5 = matrix;
      sub_8278DB18(ctx, base);
      const float expected[4] = {3, 21, 201, 2001};
      for (uint32_t j = 0; j < 4; ++j) EXPECT_EQ(f32(out + 4 * j), expected[j]) << j;
      EXPECT_EQ(u32(out + 16), 0xA5A5A5A5u);
    }
  }
}

}  // namespace
