// The start of a rider motion: the motion number alone without the start
// flag; with it the playback counters and the placement of the motion's start
// on the craft (re-anchoring matrix, heading-difference rotation and
// quaternion, the craft's orientation at the start).
#include <cmath>

#include "craft_fixture.h"
#include "trig_constants.h"

namespace velra::test {
namespace {

constexpr uint32_t kRacer = 2;
constexpr uint32_t kMotion = 7;
constexpr float kCraftHeading = 0.5f;
constexpr float kMotionHeading = 0.2f;

class RiderAnimationTest : public CraftFixture {
 protected:
  void SetUp() override {
    CraftFixture::SetUp();
    place_scalar_sine_cosine(base);
    put_f32(0x823E9434, 0.0f);  // Z
    put_f32(0x821CD504, 1.5f);  // start frame
    put_f32(0x833B84CC, 2.0f);  // step factor
    put_f32(0x821CB16C, 3.0f);  // ticks: trunc(2 * 3 + 0.5) = 6
    put_f32(0x820BD90C, 0.5f);  // also the half-angle factor
    put_f32(0x823EB960, 1.0f);  // time scale of the sample
    guest::fill_guest(base, craft_at(kRacer), 0x5A, 2528);
    vec(body_at(kRacer) + 32, {1.0f, 2.0f, 3.0f, 7.0f});
    vec(body_at(kRacer) + 64, turn(kCraftHeading));
  }
  static Vec4 turn(float angle) { return {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)}; }
  static Mat4 rotation(float a) {
    return Mat4{{{std::cos(a), 0, -std::sin(a), 0},
                 {0, 1, 0, 0},
                 {std::sin(a), 0, std::cos(a), 0},
                 {0, 0, 0, 1}}};
  }
  // Character `kRacer` gets motion kMotion with `count` keys; its sampled
  // start orientation is the turn by kMotionHeading.
  void put_motion(int16_t count) {
    const uint32_t asset = kRacer + 1, table = 0x83E80000, chunk = 0x83E00000;
    put_u8(0x833B8520 + 152 * kRacer + 4, static_cast<uint8_t>(asset));
    put_u8(0x839473A0 + 16 * asset, 0xFF);
    put_u32(0x833B87BC + 64 * asset, table);
    put_u32(table + 4 * kMotion, chunk);
    put_u32(chunk, 0x0E000000u | static_cast<uint16_t>(count));
    put_u32(chunk + 8, chunk + 0x100);
    // Every key of the rotation track: the heading about y (key value to
    // angle 1, half angle 0.5), so the blend of any two is that turn.
    put_f32(0x823EB8F8, 1.0f);
    for (int16_t i = 0; i < count; ++i) {
      const uint32_t key = chunk + 0x100 + 12 * static_cast<uint32_t>(i);
      put_f32(key, 0.0f);
      put_f32(key + 4, kMotionHeading);
      put_f32(key + 8, 0.0f);
    }
  }
  void start(uint32_t motion, uint32_t flag) {
    ctx.r3 = motion;
    ctx.r4 = kRacer;
    ctx.r5 = flag;
    ctx.r6 = craft_at(kRacer);
    sub_82636B00(ctx, base);
  }
  const CraftPhysics& c() const { return guest::at<CraftPhysics>(base, craft_at(kRacer)); }
  static void expect_mat(const Mat4& m, const Mat4& e) {
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      expect_vec({m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]},
                 {e.m[i][0], e.m[i][1], e.m[i][2], e.m[i][3]});
    }
  }
};

TEST_F(RiderAnimationTest, WithoutTheStartFlagOnlyTheMotionNumberIsRecorded) {
  auto expected = bytes(craft_at(kRacer), 2528);
  start(kMotion, 0);
  for (int n = 0; n < 4; ++n) expected[1240 + n] = n == 3 ? kMotion : 0;
  EXPECT_EQ(bytes(craft_at(kRacer), 2528), expected);
  EXPECT_TRUE(seen.empty());
}

TEST_F(RiderAnimationTest, AMotionIsAnchoredOnTheCraftByItsStartHeadingAndRoot) {
  put_motion(40);
  start(kMotion, 1);
  EXPECT_EQ(c().anim_id, static_cast<int32_t>(kMotion));
  EXPECT_EQ(c().blend_phase, 0);
  EXPECT_EQ(c().pole_frame, 1.5f);
  EXPECT_EQ(c().frame_step, 6.0f);
  EXPECT_EQ(c().anim_frame_count, 480);  // 12 per key
  EXPECT_EQ(c().trick_time, 0.0f);
  EXPECT_EQ(c().airtime_left, 0.0f);
  EXPECT_EQ(vec(craft_at(kRacer) + 1440), turn(kCraftHeading));
  // The motion's root has no position track: the root is the origin, and
  // the anchor turns by the heading difference and moves onto the craft
  // (w taken as 1).
  const float d = kCraftHeading - kMotionHeading;
  Mat4 anchor = rotation(d);
  anchor.m[3][0] = 1.0f;
  anchor.m[3][1] = 2.0f;
  anchor.m[3][2] = 3.0f;
  expect_mat(mat(craft_at(kRacer) + 1296), anchor);
  expect_mat(mat(craft_at(kRacer) + 1360), rotation(d));
  expect_vec(vec(craft_at(kRacer) + 1424), turn(d));
}

TEST_F(RiderAnimationTest, NoMotionTakesTheCraftsOwnPoseAndGivesTheIdentity) {
  start(0xFFFFFFFFu, 1);
  EXPECT_EQ(c().anim_id, -1);
  EXPECT_EQ(c().anim_frame_count, 12);  // the count word left at 1
  expect_mat(mat(craft_at(kRacer) + 1296), kIdentity);
  expect_mat(mat(craft_at(kRacer) + 1360), kIdentity);
  EXPECT_EQ(vec(craft_at(kRacer) + 1424), (Vec4{0.0f, 0.0f, 0.0f, 1.0f}));
}

}  // namespace
}  // namespace velra::test
