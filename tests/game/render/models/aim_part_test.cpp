// Aim parts: no aim when the lifted height is not above zero, the yaw limit
// around the yaw offset (0x8000 counting as positive), the pitch bounds, a
// turn toward a real line, and the current matrix left as it was found.
#include "render/models/part_draws_test.h"

namespace {

using velra::test::PartDrawsTest;

constexpr uint32_t kPart = 0x83E30000, kDesc = 0x83E30100;
constexpr uint32_t kBones = 0x83E31000, kInverse = 0x83E32000;
constexpr uint32_t kPoints = 0x833B5340;  // the 64-byte direction entries of character 0

class AimPartTest : public PartDrawsTest {
 protected:
  uint32_t slot = 0;
  void SetUp() override {
    PartDrawsTest::SetUp();
    slot = slot_address(5);
    put_u32(slot + 55280, kBones);
    put_u32(slot + 55284, kInverse);
    put_u32(slot + 55288, kModel);
    put_matrix(kBones + 64, translation(5, 0, 0));
    put_matrix(kInverse + 64, translation(-5, 0, 0));
    put_u32(kPart + 4, kDesc);
    put_u32(kPart + 72, slot);
    put_u8(kDesc, 1);
    put_u8(kDesc + 1, 255);
    put_u8(kDesc + 2, 255);
    put_u32(kDesc + 4, 1);
    put_f32(kDesc + 12, 2.0f);  // offset (0, 2, 0)
    put_matrix(kCurrent, translation(7, 7, 7));
  }
  struct Aim {
    float lift;
    int32_t yaw_offset, yaw_limit, pitch_upper, pitch_lower;
  };
  void aim(const Aim& a, std::vector<int32_t> final_angles = {0, 0, 0}) {
    put_f32(kDesc + 24, a.lift);
    put_u32(kDesc + 28, static_cast<uint32_t>(a.yaw_offset));
    put_u32(kDesc + 32, static_cast<uint32_t>(a.yaw_limit));
    for (uint32_t i = 0; i < 3; ++i) put_u32(kDesc + 36 + 4 * i, final_angles[i]);
    put_u32(kDesc + 48, static_cast<uint32_t>(a.pitch_upper));
    put_u32(kDesc + 52, static_cast<uint32_t>(a.pitch_lower));
    queued.clear();
    ctx.r3 = 0x77;
    ctx.r4 = kPart;
    sub_82482220(ctx, base);
  }
  // The part's matrix for a turn t and a pitch p, behind the final angles.
  std::vector<float> expected(int32_t t, int32_t p, bool aimed,
                              std::vector<int32_t> final_angles = {0, 0, 0}) {
    auto m = product(translation(0, 2, 0), translation(5, 0, 0));
    if (aimed) m = product(rotation(1, -t), product(rotation(2, p), product(rotation(1, t), m)));
    return product(rotation(0, final_angles[0]),
                   product(rotation(1, final_angles[1]), product(rotation(2, final_angles[2]), m)));
  }
  std::vector<float> drawn_matrix() {
    const auto d = drawn_list();
    EXPECT_EQ(d.size(), 1u);
    return d.empty() ? std::vector<float>(16) : d[0].matrix;
  }
};

TEST_F(AimPartTest, NoLiftedHeightDrawsAtTheOffsetWithOnlyTheFinalRotations) {
  for (float lift : {0.0f, -1.0f}) {
    SCOPED_TRACE(lift);
    aim({lift, 0x1000, 0x4000, 0x4000, -0x4000}, {0x100, 0x200, 0x300});
    expect_matrix_near(drawn_matrix(), expected(0, 0, false, {0x100, 0x200, 0x300}));
    EXPECT_EQ(drawn_list()[0].mesh, 1u);
    // The current matrix and the stack are as they were.
    EXPECT_EQ(matrix(kCurrent), translation(7, 7, 7));
    EXPECT_EQ(u32(kStackHeader + 8), kStackCapacity);
  }
}

TEST_F(AimPartTest, TheYawLimitAndThePitchBoundsHoldTheTurn) {
  // Both points are the default entry: the line is zero, the yaw angle 0
  // and the pitch a quarter turn (the lift straight up).
  struct Case {
    const char* name;
    Aim aim;
    int32_t turn, pitch;
  };
  for (const Case& c : {
           Case{"limit 0 pins the offset", {1, 0x1000, 0, 0x2000, -0x2000}, 0x1000, 0x2000},
           Case{"within the limit", {1, 0, 0x4000, 0x5000, -0x5000}, 0, 0x4000},
           Case{"0x8000 is positive", {1, -0x8000, 0x1000, 0x5000, 0}, 0x1000 - 0x8000, 0x4000},
           Case{"upper bound after lower", {1, 0, 0, -0x100, -0x800}, 0, -0x100},
       }) {
    SCOPED_TRACE(c.name);
    aim(c.aim);
    expect_matrix_near(drawn_matrix(), expected(c.turn, c.pitch, true), 2e-4f);
    EXPECT_EQ(matrix(kCurrent), translation(7, 7, 7));
    EXPECT_EQ(u32(kStackHeader + 8), kStackCapacity);
  }
}

TEST_F(AimPartTest, ThePartTurnsTowardTheLineBetweenTheTwoPoints) {
  put_u8(kDesc + 1, 0);
  put_u8(kDesc + 2, 1);
  for (uint32_t i = 0; i < 3; ++i) put_f32(kPoints + 4 * i, 1.0f);
  put_f32(kPoints + 64, 1.0f);  // second point (1, 2, 2): the line (0, 1, 1)
  put_f32(kPoints + 64 + 4, 2.0f);
  put_f32(kPoints + 64 + 8, 2.0f);
  aim({0.5f, 0, 0x8000, 0x8000, -0x8000});
  // Yaw: a quarter turn toward +z, turned back by the offset 0.
  const int32_t t = -0x4000;
  // The line in the turned frame: the bone has no rotation, so the inverse
  // of the turn is its transpose.
  const auto r = rotation(1, t);
  const float line[3] = {0, 1, 1};
  float l2[3];
  for (int j = 0; j < 3; ++j)
    l2[j] = line[0] * r[4 * j] + line[1] * r[4 * j + 1] + line[2] * r[4 * j + 2];
  const double radians = std::atan2(double{l2[1]} + 0.5, double{l2[0]});
  const int32_t p = static_cast<int32_t>(radians * 65536.0 / (2 * 3.14159265358979323846));
  expect_matrix_near(drawn_matrix(), expected(t, p, true), 1e-3f);
}

}  // namespace

namespace {

TEST_F(AimPartTest, AFullMatrixStackKeepsItsEntriesForTheCallers) {
  // One free entry (the inner save finds the stack full), then none: the
  // part is drawn as with room, the current matrix comes back and the
  // callers' entries stay.
  for (uint32_t free_entries : {1u, 0u}) {
    SCOPED_TRACE(free_entries);
    put_u32(kStackHeader + 8, free_entries);
    for (uint32_t i = free_entries; i < kStackCapacity; ++i)
      put_matrix(kStackEntries + 64 * i, translation(static_cast<float>(i), 0, 0));
    aim({1, 0x1000, 0, 0x2000, -0x2000});
    expect_matrix_near(drawn_matrix(), expected(0x1000, 0x2000, true), 2e-4f);
    EXPECT_EQ(matrix(kCurrent), translation(7, 7, 7));
    EXPECT_EQ(u32(kStackHeader + 8), free_entries);
    for (uint32_t i = free_entries; i < kStackCapacity; ++i)
      EXPECT_EQ(matrix(kStackEntries + 64 * i), translation(static_cast<float>(i), 0, 0)) << i;
  }
}

}  // namespace
