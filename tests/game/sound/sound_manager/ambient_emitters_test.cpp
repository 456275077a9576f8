// Ambient emitters: the nearest in-range emitter, the curve evaluation at the
// distance to the first emitter of the chosen key, the type switches, and the
// curve list's exit clean-up.
#include "game_test.h"
#include "sound/sound_manager/sound_records.h"

namespace velra::test {
namespace {

constexpr uint32_t kCurveList = 0x82E539AC;
constexpr uint32_t kEmitterList = 0x82E53A60;
constexpr uint32_t kCurves = 0x50B00000;    // 0x40 apart, points 0x20 in
constexpr uint32_t kEmitters = 0x50B10000;  // 0x40 apart
constexpr float kFloor = 0.125f, kBeyond = 0.0625f;

class AmbientEmittersTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kFloor);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x8228B9B0, kBeyond);
    put_f32(0x823EB8BC, 1000.0f);
    empty(kCurveList);
    empty(kEmitterList);
    put_u32(kEmitterList + 56 + 4, 1);  // type 1 takes part
  }
  void empty(uint32_t list) {
    put_u32(list, 0);
    put_u32(list + 8, list + 8);
    put_u32(list + 12, list + 8);
  }
  void link(uint32_t list, uint32_t node) {
    const uint32_t tail = u32(list + 12);
    put_u32(node, list + 8);
    put_u32(node + 4, tail);
    put_u32(tail, node);
    put_u32(list + 12, node);
    put_u32(list, u32(list) + 1);
  }
  // Curve n with key `key`, range `range` and the points (0, 0), (1, 1), (2, 2)...
  uint32_t add_curve(uint32_t n, uint32_t key, float range) {
    const uint32_t c = kCurves + 0x80 * n;
    put_u32(c + 8, key);
    put_u32(c + 12, c + 0x20);
    put_f32(c + 16, range);
    for (uint32_t i = 0; i < 9; ++i) {
      put_f32(c + 0x20 + 8 * i, static_cast<float>(i));
      put_f32(c + 0x24 + 8 * i, static_cast<float>(i));
    }
    link(kCurveList, c);
    return c;
  }
  void add_emitter(uint32_t n, uint32_t key, uint32_t type, float x) {
    const uint32_t e = kEmitters + 0x40 * n;
    put_u32(e + 8, key);
    put_u32(e + 16, type);
    put_f32(e + 32, x);
    link(kEmitterList, e);
  }
  uint32_t nearest() {
    ctx.v[1] = guest::v128{};
    sub_82661CC8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  float gain() {
    ctx.v[1] = guest::v128{};
    sub_82661DE0(ctx, base);
    return static_cast<float>(ctx.f1);
  }
};

TEST_F(AmbientEmittersTest, EmitterBeyondItsRangeIsNeverChosen) {
  add_curve(0, 1, 10.0f);
  add_curve(1, 2, 3.0f);
  add_emitter(0, 2, 1, 4.0f);  // nearest, but beyond its range of 3
  add_emitter(1, 1, 1, 6.0f);
  EXPECT_EQ(nearest(), 1u);
  EXPECT_FLOAT_EQ(gain(), 0.6f);  // x = 6 / 10 on the first segment
}

TEST_F(AmbientEmittersTest, GainCases) {
  const struct {
    const char* name;
    float x, range;
    uint32_t type, second_key;
    float second_x;
    float expected;
  } cases[] = {
      {"exactly at the upper bound", 10.0f, 10.0f, 1, 0, 0, kBeyond},
      {"type 2 switched off", 2.0f, 10.0f, 2, 0, 0, kFloor},
      {"type 3 never takes part", 2.0f, 10.0f, 3, 0, 0, kFloor},
      // Shared key: the nearer second emitter is found, the first is measured.
      {"shared key", 8.0f, 10.0f, 1, 1, 2.0f, 0.8f},
  };
  for (const auto& c : cases) {
    empty(kCurveList);
    empty(kEmitterList);
    add_curve(0, 1, c.range);
    add_emitter(0, 1, c.type, c.x);
    if (c.second_key != 0) add_emitter(1, c.second_key, c.type, c.second_x);
    EXPECT_FLOAT_EQ(gain(), c.expected) << c.name;
  }
  EXPECT_EQ(nearest(), 1u);
}

TEST_F(AmbientEmittersTest, UnknownCurveKeyGivesTheFloorAndLookupAnswersZero) {
  add_curve(0, 1, 10.0f);
  ctx.r4 = 5;
  sub_82661A78(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u);
  ctx.r4 = 1;
  sub_82661A78(ctx, base);
  EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kCurves);
  ctx.r4 = 5;
  ctx.f1 = 3.0;
  sub_82661AE0(ctx, base);
  EXPECT_FLOAT_EQ(static_cast<float>(ctx.f1), kFloor);
}

TEST_F(AmbientEmittersTest, ExitCleanUpReturnsEachBlockAndEmptiesTheList) {
  const uint32_t a = add_curve(0, 1, 1.0f), b = add_curve(1, 2, 1.0f);
  put_u32(kCurveList + 4, 0x838FCB10 + 664);
  put_u32(a - 16, 0x21);
  put_u32(a - 12, 1);
  put_u32(b - 16, 0x40);
  put_u32(b - 12, 2);  // not in use: left alone
  sub_82661BB8(ctx, base);
  EXPECT_EQ(u32(a - 16), 0x30u);
  EXPECT_EQ(u32(a - 12), 0u);
  EXPECT_EQ(u32(b - 12), 2u);
  EXPECT_EQ(u32(kCurveList), 0u);
  EXPECT_EQ(u32(kCurveList + 8), kCurveList + 8);
  EXPECT_EQ(u32(kCurveList + 12), kCurveList + 8);
}

}  // namespace
}  // namespace velra::test
