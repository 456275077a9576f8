// The arc position tables of the minigame presentation: points on circles
// from the image's angle lists, fused and rounded through double.
#include "hand_initialiser_test.h"

namespace velra::test {
namespace {

// Checks four start-up routines that together fill fifty adjacent 16-byte records from 0x83A96000:
// a point on a circle as x and y, a height word, then a fourth word. Each test plants radii,
// centres, heights or angles at the addresses the routines read, runs them, and reads the records
// back. Expected points go through the program's own cosine and sine routines, so floats can be
// compared exactly.
class ArcPositionTablesTest : public HandInitialiserTest {
 protected:
  float host_cos(float a) {
    ctx.f1 = a;
    sub_829ECF20(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  float host_sin(float a) {
    ctx.f1 = a;
    sub_829ECE48(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // A float multiply followed by a float add would round the product too and could differ in the
  // last bit, which the exact comparisons would report.
  static float fused(float a, float b, float c) {
    return static_cast<float>(guest::fma(double{a}, double{b}, double{c}));
  }
  void run_all() {
    sub_82A0B998(ctx, base);
    sub_82A0C098(ctx, base);
    sub_82A0C730(ctx, base);
    sub_82A0C910(ctx, base);
  }
};

TEST_F(ArcPositionTablesTest, RingRecordsTakeTheAnglesInDescendingOrder) {
  constexpr uint32_t kTable = 0x83A96000;
  put_f32(0x823EC578, 0.125f);  // phase
  put_f32(0x823ECBC0, 3.3f);    // radius
  put_f32(0x8219441C, -1.7f);   // centre x
  put_f32(0x822895C4, 0.45f);   // centre y
  const uint32_t heights[5] = {0x823ECB90, 0x823ECB8C, 0x823ECB88, 0x823ECB84, 0x823EC65C};
  for (uint32_t k = 0; k < 5; ++k) {
    put_f32(0x82E55950 + 4 * k, 0.3f * static_cast<float>(k + 1));
    // Copying these through a floating-point conversion could set the quiet bit, turning
    // 0x7F800001 into 0x7FC00001.
    put_u32(heights[k], 0x7F800001u + k);  // signalling NaN patterns keep their bits
    put_u32(kTable + 16 * k + 12, 0xDEADBEEF);
  }
  // Guard words on both sides of the five records, 80 bytes, show a write outside the ring.
  put_u32(kTable - 4, 0x11111111);
  put_u32(kTable + 80, 0x22222222);
  const uint64_t r1 = ctx.r1;
  sub_82A0C730(ctx, base);
  EXPECT_EQ(ctx.r1, r1);
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t record = kTable + 16 * k;
    // Record 0 takes the last angle, 1.5 + 0.125, and record 4 the first, 0.3 + 0.125.
    const float angle = f32(0x82E55960 - 4 * k) + 0.125f;
    EXPECT_EQ(f32(record), fused(host_cos(angle), 3.3f, -1.7f)) << k;
    EXPECT_EQ(f32(record + 4), fused(host_sin(angle), 3.3f, 0.45f)) << k;
    EXPECT_EQ(u32(record + 8), 0x7F800001u + k) << k;
    EXPECT_EQ(u32(record + 12), 0u) << k;
  }
  EXPECT_EQ(u32(kTable - 4), 0x11111111u);
  EXPECT_EQ(u32(kTable + 80), 0x22222222u);
}

TEST_F(ArcPositionTablesTest, OneAngleMovesOnlyTheRecordsThatShareIt) {
  // The radii must not be zero, or x and y would stay at the centre whatever the angle.
  put_f32(0x8228939C, 2.0f);
  put_f32(0x82AB0944, 3.0f);
  put_f32(0x823ECBBC, 4.0f);
  put_f32(0x823ECBB8, 5.0f);
  put_f32(0x823ECBC4, 6.0f);
  put_f32(0x823ECBC0, 7.0f);
  run_all();
  const std::vector<uint8_t> before = bytes(0x83A96000, 800);
  put_f32(0x82E55950, 0.5f);
  run_all();
  const std::vector<uint8_t> after = bytes(0x83A96000, 800);
  std::vector<uint32_t> moved;
  for (uint32_t r = 0; r < 50; ++r) {
    if (!std::equal(before.begin() + 16 * r, before.begin() + 16 * r + 16,
                    after.begin() + 16 * r)) {
      moved.push_back(0x83A96000 + 16 * r);
    }
  }
  // Record 4 of the ring at 0x83A96000 and record 14 of the table at 0x83A961E0.
  EXPECT_EQ(moved, (std::vector<uint32_t>{0x83A96040, 0x83A961E0 + 16 * 14}));
}

TEST_F(ArcPositionTablesTest, GroupsTakeTheirOwnRadiusCentreAndHeights) {
  // All five members are guest addresses; the values are planted in the loop.
  struct Case {
    uint32_t record, radius, centre_x, centre_y, height;
  };
  const Case cases[] = {
      {0x83A961E0 + 16 * 0, 0x8228939C, 0x8219441C, 0x82289444, 0x823ECBB4},
      {0x83A961E0 + 16 * 9, 0x8228939C, 0x82289450, 0x82289444, 0x8228A4F4},
      {0x83A961E0 + 16 * 19, 0x8228939C, 0x82289470, 0x82289444, 0x821CE4BC},
      {0x83A96050 + 16 * 12, 0x823ECBB8, 0x8219441C, 0x822894A4, 0x823ECB88},
      {0x83A96050 + 16 * 15, 0x823ECBBC, 0x82063E88, 0x82289484, 0x823ECB80},
      {0x83A96190 + 16 * 2, 0x823ECBC4, 0x8219441C, 0x822895C4, 0x823ECB88},
  };
  for (const Case& c : cases) {
    // All angles and the phase are 0: x = R + cx, y = cy.
    put_f32(c.radius, 2.5f);
    put_f32(c.centre_x, 0.25f);
    put_f32(c.centre_y, -4.0f);
    put_u32(c.height, 0x00000003u);  // a denormal keeps its bits
    run_all();
    // With cos 0 = 1 and sin 0 = 0, x is 2.5 + 0.25 = 2.75 and y is the centre's -4.
    EXPECT_EQ(f32(c.record), 2.75f) << std::hex << c.record;
    EXPECT_EQ(f32(c.record + 4), -4.0f) << std::hex << c.record;
    EXPECT_EQ(u32(c.record + 8), 3u) << std::hex << c.record;
    // Cleared because cases share addresses: a leftover value could let a record that reads the
    // wrong constant pass.
    for (uint32_t a : {c.radius, c.centre_x, c.centre_y, c.height}) put_u32(a, 0);
  }
}

}  // namespace
}  // namespace velra::test
