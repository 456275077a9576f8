// The rest pose of a PoseBlock and the bone and pose reset of a slot from a
// fixture skeleton and a fixture blend skeleton.
#include <array>
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

// Runs the rest pose routine and the slot reset on two made-up skeletons and compares the results
// with values worked out on the host. SetUp plants the constants, the two skeleton pointers and
// the four limb descriptors in guest memory and keeps host copies of the bone offsets in own and
// blend, from which both tests derive what they expect. Memory is filled with marker bytes before
// each call, which tells a field that was written from one that was left alone.
class BodySetupTest : public GameTest {
 protected:
  static constexpr uint32_t kSkeleton = 0x83E20000, kBlend = 0x83E20400, kPose = 0x83E20800;
  static constexpr uint32_t kId = 6;
  static constexpr float kR = 3.5f, kA = 0.75f, kB = -0.5f, kH = 1.25f, kC = 0.375f, kD = 2.0f;

  void SetUp() override {
    GameTest::SetUp();
    // The six constants all differ, so reading the wrong one would change the result.
    put_f32(0x82064494, kR);
    put_f32(0x823EB9B8, kA);
    put_f32(0x8228B9A4, kB);
    put_f32(0x8228B9B0, kH);
    put_f32(0x823EBB9C, kC);
    put_f32(0x823EBB98, kD);
    put_u32(0x82BE3020 + 4 * kId, kSkeleton);
    put_u32(0x82BE30A0, kBlend);
    for (uint32_t b = 0; b < 32; ++b) {
      own[b] = {0.125f * static_cast<float>(b) + 0.5f, -0.25f * static_cast<float>(b % 7),
                0.0625f * static_cast<float>(b) - 1.0f};
      // Derived before own[30] and own[31] are cleared below, so limb 3 keeps its length in the
      // blend skeleton. Offsets in both are multiples of 1/16, which float adds exactly.
      blend[b] = {own[b][0] * 0.5f, own[b][1] + 0.75f, -own[b][2]};
    }
    // Limb 3 hangs on bones with no length in the character's skeleton.
    own[30] = own[31] = {0.0f, 0.0f, 0.0f};
    for (uint32_t b = 0; b < 32; ++b) {
      for (uint32_t k = 0; k < 3; ++k) {
        put_f32(kSkeleton + 16 * b + 4 * k, own[b][k]);
        put_f32(kBlend + 16 * b + 4 * k, blend[b][k]);
      }
    }
    // Limb descriptors: end bone (byte 0) and lower segment bone (byte 3).
    const uint8_t bones[4][2] = {{9, 7}, {14, 12}, {19, 17}, {31, 30}};
    for (uint32_t k = 0; k < 4; ++k) {
      put_u8(0x82BE1EF8 + 24 * k, bones[k][0]);
      put_u8(0x82BE1EF8 + 24 * k + 3, bones[k][1]);
    }
  }
  using Offsets = std::array<std::array<float, 3>, 32>;
  Offsets own{}, blend{};
};

TEST_F(BodySetupTest, RestPoseSetsItsFieldsFromTheSkeletonAndZeroesTheRest) {
  struct Case {
    const char* name;
    uint32_t given;
    const Offsets* s;
  };
  // A null skeleton in r4 selects the one whose pointer SetUp stored at 0x82BE30A0.
  const Case cases[] = {{"own skeleton", kSkeleton, &own}, {"none given: blend", 0, &blend}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 63; ++i) put_u32(kPose + 4 * i, 0xABABABAB);
    ctx.r3 = kPose;
    ctx.r4 = c.given;
    sub_82512EC0(ctx, base);
    const Offsets& s = *c.s;
    const float h0 = kR - ((s[7][1] + s[3][1]) + s[6][1]);
    const float sx = (s[7][0] + s[3][0]) + s[6][0], sz = (s[7][2] + s[3][2]) + s[6][2];
    std::array<float, 3> t{};
    // Only the height of this sum is shifted by h0 when stored. With own, h0 = 3.5 - (0 - 0.75 -
    // 1.5) = 5.75 and t[1] = -4, so fields 64 and 96 hold 1.75.
    for (int k = 0; k < 3; ++k)
      t[k] = ((((s[0][k] + s[23][k]) + s[18][k]) + s[8][k]) + s[4][k]) + s[5][k];
    std::array<float, 63> expected{};
    // Takes a byte offset, so 184 lands in word 46. The x terms go in with opposite signs (60 and
    // 92, 124 and 156), while heights and z are repeated unchanged.
    auto set = [&](uint32_t field, float v) { expected[field / 4] = v; };
    set(16, h0);
    set(60, -t[0]);
    set(64, t[1] + h0);
    set(96, t[1] + h0);
    set(68, t[2]);
    set(100, t[2]);
    set(84, kA);
    set(116, kA);
    set(92, t[0]);
    set(124, -sx);
    set(128, kR);
    set(160, kR);
    set(132, sz);
    set(164, sz);
    set(152, kB);
    set(156, sx);
    set(184, kA);
    for (uint32_t i = 0; i < 63; ++i) {
      SCOPED_TRACE(4 * i);
      EXPECT_EQ(f32(kPose + 4 * i), expected[i]);  // header words and unlisted fields: 0
    }
  }
}

TEST_F(BodySetupTest, ResetTakesTheCharactersSkeletonAndFillsTheLimbConstants) {
  // Slot 2 has a neighbour on either side, so a write that runs over its records shows in theirs.
  const uint32_t slot = 2;
  const uint32_t body = 0x8342CA30 + 412 * slot, gaze = 0x8342D200 + 112 * slot;
  put_u8(0x833B8520 + 152 * slot + 1, kId);
  for (uint32_t i = 0; i < 412; ++i) put_u8(body + i, 0x5A);
  for (uint32_t i = 0; i < 3 * 112; ++i) put_u8(0x8342D200 + 112 * (slot - 1) + i, 0x77);
  for (uint32_t i = 0; i < 12; ++i) put_u8(0x833B7330 + 4 * (slot - 1) + i, 9);
  ctx.r3 = slot;
  sub_82513058(ctx, base);

  EXPECT_EQ(u32(body + 40), kSkeleton);
  EXPECT_EQ(u8(body + 398), slot);
  for (uint32_t field : {400u, 401u, 408u, 409u, 410u}) EXPECT_EQ(u8(body + field), 0) << field;
  EXPECT_EQ(u8(body + 399), 0x5A);  // the blend direction bits are not the reset's
  EXPECT_EQ(u8(body + 411), 0x5A);
  EXPECT_EQ(bytes(0x833B7330 + 4 * slot, 4), (std::vector<uint8_t>{50, 40, 70, 0}));
  EXPECT_EQ(u8(0x833B7330 + 4 * slot - 1), 9);
  EXPECT_EQ(u8(0x833B7330 + 4 * slot + 4), 9);
  const float y = own[3][1] + (own[7][1] + own[6][1]);
  // With y = -0.75 + (0 - 1.5) = -2.25 this is 2 * ((-2.25 * 1.25 - 0.375) + 0.375) = -5.625.
  EXPECT_EQ(f32(body + 404), kD * (guest::fma(y, kH, -kC) + kC));
  for (uint32_t i = 0; i < 112; ++i) ASSERT_EQ(u8(gaze + i), 0) << i;
  EXPECT_EQ(u8(gaze - 1), 0x77);
  EXPECT_EQ(u8(gaze + 112), 0x77);

  // The squares go in as y, x, z here and as y, z, x in end. The checks below are exact, so each
  // order is spelled out, though these offsets give the same sum either way.
  auto lower = [](const std::array<float, 3>& v) {
    return std::sqrt(guest::fma(v[2], v[2], guest::fma(v[0], v[0], v[1] * v[1])));
  };
  auto end = [](const std::array<float, 3>& v) {
    return std::sqrt(guest::fma(v[0], v[0], guest::fma(v[2], v[2], v[1] * v[1])));
  };
  // Must list the same pairs as the descriptors in SetUp, end bone first.
  const uint32_t bones[4][2] = {{9, 7}, {14, 12}, {19, 17}, {31, 30}};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const uint32_t limb = body + 60 + 76 * k;
    const float a = lower(own[bones[k][1]]), b = end(own[bones[k][0]]);
    const float a2 = lower(blend[bones[k][1]]), b2 = end(blend[bones[k][0]]);
    EXPECT_EQ(u32(limb + 32), 0x82BE1EF8 + 24 * k);
    EXPECT_EQ(f32(limb + 36), a);
    EXPECT_EQ(f32(limb + 40), b);
    EXPECT_EQ(f32(limb + 44), a2);
    EXPECT_EQ(f32(limb + 48), b2);
    EXPECT_EQ(f32(limb + 52), a + b);
    EXPECT_EQ(f32(limb + 56), guest::fma(a, a, -(b * b)));
    EXPECT_EQ(f32(limb + 60), b2 + a2);
    EXPECT_EQ(f32(limb + 64), guest::fma(a2, a2, -(b2 * b2)));
    EXPECT_EQ(u32(limb + 68), 0x5A5A5A5Au);  // the solve's distances are not touched
  }
  // The limb on bones of no length: a = b = 0 and a * a - b * b = 0.
  EXPECT_EQ(f32(body + 60 + 76 * 3 + 36), 0.0f);
  EXPECT_EQ(f32(body + 60 + 76 * 3 + 56), 0.0f);
}

}  // namespace
}  // namespace velra::test
