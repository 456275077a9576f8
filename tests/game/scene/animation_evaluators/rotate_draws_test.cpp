// Rotate-and-draw routines: the object they pick, the transform it receives
// by value, and the state the object is left in after its draw.
#include <cmath>

#include "object_draws_test.h"

namespace velra::test {
namespace {

namespace ae = game::animation_evaluators;

constexpr uint32_t kTableWord = 0x839850C8;
constexpr uint32_t kRecord = 0x83E06000;
constexpr uint32_t kNumbers = 0x83E06100;  // two tables, 0x20 apart

class RotateDrawsTest : public ObjectDrawFixture {
 protected:
  void SetUp() override {
    ObjectDrawFixture::SetUp();
    put_u32(kTableWord, kObject);
    put_u32(kRecord + 16, kNumbers);
    put_u32(kRecord + 20, kNumbers + 0x20);
    put_u32(kRecord + 24, 1);
    put_u32(kNumbers + 4, 0);         // first table, entry 1: object 0
    put_u32(kNumbers + 0x20 + 4, 1);  // second table, entry 1: object 1
    put_f32(kRecord + 28, 0.75f);
    // Placed routines: object 1 of the array at kObject.
    put_u32(kRecord + 80, kObject);
    put_u32(kRecord + 84, 1);
  }
  void place(float x, float y, float z, float ax, float ay, float az) {
    const float v[8] = {x, y, z, 9.0f, ax, ay, az, 9.0f};
    for (uint32_t i = 0; i < 8; ++i) put_f32(kRecord + 16 + 4 * i, v[i]);
  }
  static void expect_near(const Matrix& got, const Matrix& want) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << i;
  }
};

TEST_F(RotateDrawsTest, TwinsDrawTheObjectOfTheirOwnTableRotatedAboutY) {
  struct Case {
    void (*fn)(PPCContext&, uint8_t*);
    uint32_t drawn, other;
  };
  for (const Case c :
       {Case{sub_825AD3B8, kObject, kObject + 40}, Case{sub_825AD488, kObject + 40, kObject}}) {
    transforms.clear();
    command_calls.clear();
    make_object(kObject);
    make_object(kObject + 40);
    put_u32(kObject + 12, 5), put_u32(kObject + 52, 5);
    ctx.r3 = kRecord;
    c.fn(ctx, base);
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].object, c.drawn);
    EXPECT_EQ(transforms[0].record_number, 0u);
    EXPECT_EQ(transforms[0].matrix, built(sub_82417A58, 0.75f));
    EXPECT_EQ(u16(c.drawn + 8), 2u);
    EXPECT_EQ(u32(c.drawn + 12), 0u);
    EXPECT_EQ(u16(c.other + 8), 0x20u);  // the other object is untouched
    EXPECT_EQ(u32(c.other + 12), 5u);
    EXPECT_EQ(runs(ae::kPartDrawMethods).size(), 1u);  // drawn at once, no factor
  }
}

TEST_F(RotateDrawsTest, ThreeAxisRotationIsXThenYThenZ) {
  struct Case {
    float x, y, z;
  };
  for (const Case c : {Case{0, 0, 0}, Case{0.3f, -0.5f, 1.2f}}) {
    transforms.clear();
    guest::v128 v{};
    guest::v128_set_element(v, 0, c.x);
    guest::v128_set_element(v, 1, c.y);
    guest::v128_set_element(v, 2, c.z);
    guest::v128_set_element(v, 3, 7.0f);
    ctx.v[1] = v;
    ctx.r3 = kRecord;
    sub_825AD558(ctx, base);
    ASSERT_EQ(transforms.size(), 1u);
    EXPECT_EQ(transforms[0].object, kObject + 40);  // the second table
    const Matrix want = product(product(built(sub_82417988, c.x), built(sub_82417A58, c.y)),
                                built(sub_82417B28, c.z));
    EXPECT_EQ(transforms[0].matrix, want);
    if (c.x == 0) expect_near(transforms[0].matrix, kIdentity);
    EXPECT_EQ(u16(kObject + 40 + 8), 2u);
  }
}

TEST_F(RotateDrawsTest, PlacedDrawKeepsTheCallersFlagsAndRestoresTheViewTest) {
  place(1, 2, 3, 0, 0, 0);
  put_u32(kObject + 40 + 28, 0x5);  // bit 0 and bit 2 before
  for (uint32_t i = 0; i < 2; ++i) put_u32(kElements + 0x40 * i + 56, 0x77);
  std::vector<uint32_t> bits_at_prepare;
  model_fake(
      6, [&](PPCContext& c, uint8_t*) { bits_at_prepare.push_back(u32(guest::r32(c.r3) + 28)); });
  ctx.r3 = kRecord;
  ctx.r4 = 0x10;
  sub_825B1ED8(ctx, base);
  ASSERT_EQ(transforms.size(), 1u);
  expect_near(transforms[0].matrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});
  EXPECT_EQ(bits_at_prepare, std::vector<uint32_t>{2u});  // exactly 2 during the draw
  EXPECT_EQ(u16(kObject + 40 + 8), 0x10u);
  EXPECT_EQ(u32(kObject + 40 + 12), 0u);
  EXPECT_EQ(u32(kObject + 40 + 28), 0u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(u32(kElements + 0x40 * i + 56), 0u) << i;
}

TEST_F(RotateDrawsTest, ChainDrawRunsHeadOnlyThenMatrixCommandAndEndsWithFlagsZero) {
  place(4, 5, 6, 0, 0.5f, 0);
  ctx.r3 = kRecord;
  ctx.r4 = 0x10;  // not read
  sub_825B2110(ctx, base);
  ASSERT_EQ(transforms.size(), 1u);
  // R x T: the rotation of the Euler builder followed by the translation.
  guest::v128 v{};
  guest::v128_set_element(v, 1, 0.5f);
  ctx.v[1] = v;
  ctx.r3 = kBuilt;
  sub_82440050(ctx, base);
  Matrix want = matrix_at(kBuilt);
  want[12] = 4, want[13] = 5, want[14] = 6;
  expect_near(transforms[0].matrix, want);
  // The chain handed on starts with the head-only command, the matrix draw
  // command behind it carries W.
  const auto plain = runs(ae::kPlainMethods);
  ASSERT_EQ(plain.size(), 1u);
  const uint32_t matrix_command = u32(plain[0] + 4);
  EXPECT_EQ(u32(matrix_command), ae::kMatrixDrawMethods);
  EXPECT_EQ(u32(matrix_command + 4), 0u);
  EXPECT_EQ(matrix_at(matrix_command + 32), transforms[0].matrix);
  EXPECT_EQ(u16(kObject + 40 + 8), 0u);
  EXPECT_EQ(u32(kObject + 40 + 12), 0u);
  EXPECT_EQ(u32(kObject + 40 + 28), 0u);
}

}  // namespace
}  // namespace velra::test
