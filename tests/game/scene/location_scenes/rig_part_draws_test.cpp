// A rig part's four sub-objects are drawn with the part's matrices and the
// view number.
#include "rig_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kPart = 0x83E00000;

TEST_F(RigTest, PartDrawsItsFourSubObjectsWithTheirMatrices) {
  struct Draw {
    uint32_t object, view;
    Mat4 matrix;
  };
  std::vector<Draw> draws;
  fake(0x82619280, [&](PPCContext& c, uint8_t* b) {
    draws.push_back({guest::r32(c.r3), guest::load_u32(b, guest::r32(c.r1) + 100),
                     engine::matrix_argument(c, b, 1)});
  });
  const uint32_t words[4] = {0x04, 0x0C, 0x44, 0x64}, matrices[4] = {0x120, 0x120, 0xE0, 0xA0};
  for (uint32_t i = 0; i < 4; ++i) put_u32(kPart + words[i], 0x83E01000 + 0x100 * i);
  for (const uint32_t m : {0xA0u, 0xE0u, 0x120u}) {
    Mat4 matrix = sample_parent();
    matrix.m[3][0] = static_cast<float>(m);
    put_matrix(kPart + m, matrix);
  }

  ctx.r3 = kPart;
  ctx.r4 = 3;
  sub_8261A1A8(ctx, base);

  ASSERT_EQ(draws.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].object, 0x83E01000 + 0x100 * i);
    EXPECT_EQ(draws[i].view, 3u);
    expect_matrix(draws[i].matrix, matrix(kPart + matrices[i]), "matrix");
  }
}

}  // namespace
}  // namespace velra::test
