// MotionProp: the base constructor, the timer, the accessors of the moving
// props and the swarm records, and the world matrix.
#include <cmath>
#include <string>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

using guest::r32;

// Calls the prop's routines one at a time on an object filled with a marker pattern, so that
// written and untouched words can be told apart. The object keeps two run flags at +16 and +20,
// the position at +32, an orientation quaternion at +64, and the timer's duration and remaining
// time at +80 and +84. Where a routine calls a method of the derived prop, the test puts a fake
// into the table that looks at the object during the call, which reveals the order of the stores.
constexpr uint32_t kProp = 0x83E20000;
constexpr uint32_t kPropTable = 0x83E20400;
constexpr uint32_t kOut = 0x83E20800;
constexpr uint32_t kStartWork = 0x82500100;
constexpr uint32_t kNotify = 0x82500120;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;

class MotionPropTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(kZero, 0.0f);
    put_f32(kOne, 1.0f);
    for (uint32_t i = 0; i < 0x140; i += 4) put_u32(kProp + i, 0xABABABAB);
    // Has to follow the fill, which also covers word 0.
    put_u32(kProp, kPropTable);
  }
};

TEST_F(MotionPropTest, ConstructorClearsTheBaseButLeavesRunFlagB) {
  ctx.r3 = kProp;
  sub_825D9AD8(ctx, base);
  EXPECT_EQ(u32(kProp), 0x823C0568u);
  for (uint32_t word : {16u, 24u, 88u, 92u, 96u, 100u}) EXPECT_EQ(u32(kProp + word), 0u) << word;
  EXPECT_EQ(u32(kProp + 20), 0xABABABABu);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(u32(kProp + 32 + 4 * i), 0u);
  // Read as x, y, z, w, this is a half turn about z and not the identity.
  const float orientation[4] = {0, 0, 1, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kProp + 64 + 4 * i), orientation[i]);
  EXPECT_EQ(f32(kProp + 80), 0.0f);
  EXPECT_EQ(f32(kProp + 84), 0.0f);
  EXPECT_EQ(u32(kProp + 104), 0xABABABABu);  // derived fields untouched
}

TEST_F(MotionPropTest, StartsRunTheDerivedStartFirstAndFillTheTimer) {
  struct Case {
    PPCFunc* start;
    double fraction;
    float elapsed;
  };
  // Both starts get 0.25 in f1. The first reads back 0 elapsed, while the second takes f1 as the
  // part still to run, so 1 - 0.25 = 0.75 has elapsed.
  const Case cases[] = {{sub_825D9838, 0.25, 0.0f}, {sub_825D9888, 0.25, 0.75f}};
  for (const Case& c : cases) {
    put_u32(kPropTable + 64, kStartWork);
    float remaining_seen = -1;
    // The remaining time must still be the old 3 here, because the timer is filled after this
    // call. Overwriting f1 proves that the start keeps its fraction across the call.
    fake(kStartWork, [&](PPCContext& x, uint8_t*) {
      EXPECT_EQ(r32(x.r3), kProp);
      remaining_seen = f32(kProp + 84);
      x.f1 = 99.0;  // the derived work may use f1
    });
    put_f32(kProp + 80, 8.0f);
    put_f32(kProp + 84, 3.0f);
    put_u32(kProp + 16, 0);
    put_u32(kProp + 20, 0);
    ctx.r3 = kProp;
    ctx.f1 = c.fraction;
    c.start(ctx, base);
    EXPECT_EQ(remaining_seen, 3.0f);
    EXPECT_EQ(u32(kProp + 16), 1u);
    EXPECT_EQ(u32(kProp + 20), 1u);
    ctx.r3 = kProp;
    sub_825D97A8(ctx, base);
    EXPECT_EQ(ctx.f1, c.elapsed);
  }
  ctx.r3 = kProp;
  sub_825D98E8(ctx, base);
  EXPECT_EQ(u32(kProp + 16), 0u);
  EXPECT_EQ(u32(kProp + 20), 0u);
}

TEST_F(MotionPropTest, AccessorsReadAndWriteTheirOwnWords) {
  put_f32(kProp + 80, 6.5f);
  put_u32(kProp + 100, 0x1234);
  // An array of words starts at +188, and index 2 reads the one at 188 + 4 x 2 = 196.
  put_u32(kProp + 188 + 8, 0xCAFE);
  ctx.r3 = kProp;
  sub_825D97A0(ctx, base);
  EXPECT_EQ(ctx.f1, 6.5);
  ctx.r3 = kProp;
  sub_825D9830(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 0x1234u);
  ctx.r3 = kProp;
  ctx.r4 = 2;
  sub_825D9FC8(ctx, base);
  EXPECT_EQ(r32(ctx.r3), 0xCAFEu);

  struct Store {
    PPCFunc* routine;
    uint32_t word, second;  // second: the word r5 goes to, 0 none
  };
  // The last routine stores two words, r4 at +96 and r5 below it at +92.
  const Store stores[] = {
      {sub_825D97C0, 16, 0}, {sub_825D97C8, 20, 0}, {sub_825D9828, 100, 0}, {sub_825D9818, 96, 92}};
  for (const Store& s : stores) {
    ctx.r3 = kProp;
    ctx.r4 = 0x11110000 + s.word;
    ctx.r5 = 0x22220000 + s.second;
    s.routine(ctx, base);
    EXPECT_EQ(u32(kProp + s.word), 0x11110000 + s.word);
    if (s.second != 0) {
      EXPECT_EQ(u32(kProp + s.second), 0x22220000 + s.second);
    }
  }
  ctx.r3 = kProp;
  // f1 holds a double, and the store rounds it to single precision.
  ctx.f1 = 1.0 / 3.0;
  sub_825D9798(ctx, base);
  EXPECT_EQ(f32(kProp + 80), 1.0f / 3.0f);
}

TEST_F(MotionPropTest, VectorCopiesGoFromTheObjectInR4ToTheBufferInR3) {
  for (uint32_t i = 0; i < 12; ++i) put_u32(kProp + 32 + 4 * i, 0x3F800000 + i);
  // This is a signalling NaN, which a conversion between float formats could change. NaN also
  // compares unequal to itself, so the check below compares bytes.
  put_u32(kProp + 76, 0x7FA00001);  // the quaternion's fourth word goes out as stored
  const std::pair<PPCFunc*, uint32_t> copies[] = {
      {sub_825D97D0, 32}, {sub_825D97E0, 48}, {sub_825D97F0, 64}};
  for (const auto& [routine, offset] : copies) {
    ctx.r3 = kOut;
    ctx.r4 = kProp;
    routine(ctx, base);
    EXPECT_EQ(bytes(kOut, 16), bytes(kProp + offset, 16)) << offset;
  }
}

TEST_F(MotionPropTest, StoreAndNotifyShowsTheNewValueAndTheOldState) {
  put_u32(kPropTable + 52, kNotify);
  put_u32(kProp + 24, 0);
  // state_seen starts at 7, so the 0 expected below can only come from the fake having run.
  uint32_t value_seen = 0, state_seen = 7, r4_seen = 0;
  fake(kNotify, [&](PPCContext& x, uint8_t*) {
    value_seen = u32(kProp + 88);
    state_seen = u32(kProp + 24);
    r4_seen = r32(x.r4);
  });
  ctx.r3 = kProp;
  ctx.r4 = 0x55;
  sub_825D9BB8(ctx, base);
  EXPECT_EQ(value_seen, 0x55u);
  EXPECT_EQ(r4_seen, 0x55u);
  EXPECT_EQ(state_seen, 0u);
  // The state word becomes 1 only after the notification has returned.
  EXPECT_EQ(u32(kProp + 24), 1u);
}

TEST_F(MotionPropTest, WorldMatrixRotatesByTheQuaternionAndTranslatesByThePosition) {
  const float s = std::sqrt(0.5f);
  struct Case {
    float q[4];
    float rows[3][3];
  };
  // The quaternion is x, y, z, w, and each row is the image of one axis. For the quarter turn, 1 -
  // 2 x s x s = 0 and 2 x s x s = 1, so the x axis goes to y. The zero quaternion leaves only the
  // ones on the diagonal.
  const Case cases[] = {
      {{0, 0, 0, 0}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {{0, 0, s, s}, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},  // a quarter turn about z
      {{1, 0, 0, 0}, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < 4; ++i) put_f32(kProp + 64 + 4 * i, c.q[i]);
    // The fourth word, 9, must not reach the matrix, whose last element is 1.
    const float p[4] = {2.0f, -3.0f, 4.5f, 9.0f};
    for (uint32_t i = 0; i < 4; ++i) put_f32(kProp + 32 + 4 * i, p[i]);
    ctx.r3 = kProp;
    ctx.r4 = kOut;
    sub_825D98F8(ctx, base);
    for (uint32_t r = 0; r < 3; ++r) {
      for (uint32_t k = 0; k < 3; ++k) EXPECT_NEAR(f32(kOut + 16 * r + 4 * k), c.rows[r][k], 1e-6f);
      EXPECT_EQ(f32(kOut + 16 * r + 12), 0.0f);
    }
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(f32(kOut + 48 + 4 * k), p[k]);
    EXPECT_EQ(f32(kOut + 60), 1.0f);
  }
}

TEST_F(MotionPropTest, RunningCheckFollowsTheTimingModeWord) {
  for (const auto& [mode, expected] : {std::pair{3u, 0u}, std::pair{0u, 1u}}) {
    put_u32(0x82E2DD24, mode);
    // A junk value, so the 0 or 1 has to be written by the routine itself.
    ctx.r3 = 0xDEAD;
    sub_825D9780(ctx, base);
    EXPECT_EQ(r32(ctx.r3), expected);
  }
}

}  // namespace
}  // namespace velra::test
