// The human's tossed hand: the toss engine's close row at table slot 2
// whatever the caller's registers say, 25 draws at the launch, done on the
// 31st call, and the second layout's points, angles and size with the table
// tilt unturned.
#include <random>

#include "minigames/minigame_presentation/hand_draw_fixture.h"
#include "platform/kernel/kernel_exports.h"

namespace velra::test {
namespace {

constexpr uint32_t kSeat = 0x83E00000;
constexpr uint32_t kRecord = 0x83A93560;  // table slot 2's
constexpr uint32_t kTuning = 0x82289270;  // table slot 2's
constexpr uint32_t kLaunches = 0x83983FE0, kLaunchSlot = 0x83983FE4;
constexpr uint32_t kSeed = 271828;

class HumanTossTest : public HandDrawTest {
 protected:
  void SetUp() override {
    HandDrawTest::SetUp();
    for (uint32_t lock : {0x83DC7238u, 0x83AB3938u + 2504, 0x83DC74E0u}) {
      ctx.r3 = lock;
      RtlInitializeCriticalSection(ctx, base);
    }
    put_f32(0x823EC090, 0x1p-32f);
    ctx.r3 = 0x83DC6870;
    ctx.r4 = kSeed;
    sub_824707C0(ctx, base);
    // A camera at (0, 0, 1) aiming at the origin faces the table squarely.
    put_f32(0x839BC290 + 8, 1.0f);
    put_f32(0x822895B0, 1.0f);
    put_f32(0x822895B0 + 4, 1.0f);
    put_f32(0x8228B9B0, -1.0f);
    put_f32(0x823EB8F8, static_cast<float>(kPi / 180));  // angles in degrees
    put_f32(0x821CB0C0, 0.125f);                         // taken off the starting depth
    put_f32(0x82064468, 0.5f);                           // damping
    put_f32(kTuning, 0.75f);                             // the opponents' damping: not this hand's
    // No launch speed and no spin: the cards only fall under the pull.
    put_f32(kTuning + 16, 0.25f);
    put_f32(kTuning + 20, 0.5f);
    for (uint32_t k = 0; k < 5; ++k) card(kSeat, k, 1 + k, k % 4, 0);
  }
  void toss(uint32_t stray_slot = 1) {
    put_u32(kItemCount, 0);
    ctx.r3 = kSeat;
    ctx.r4 = stray_slot;  // the slot is not an argument
    sub_8246B718(ctx, base);
  }
};

TEST_F(HumanTossTest, DoneOnTheThirtyFirstCallWithTheSlotTwoRecordAndOneLaunch) {
  put_u32(kLaunches, 6);
  toss();
  // The launch takes five draws a card and no more, later calls none.
  std::mt19937 reference(kSeed);
  reference.discard(25);
  for (uint32_t n = 2; n <= 30; ++n) toss(n % 4);
  sub_8273FA10(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), reference());
  EXPECT_EQ(u32(kRecord), 30u);
  EXPECT_EQ(u8(kRecord + 4), 0);
  toss(3);
  EXPECT_EQ(u8(kRecord + 4), 1);
  EXPECT_EQ(u32(kLaunches), 7u);
  EXPECT_EQ(u32(kLaunchSlot), 2u);
  EXPECT_EQ(u32(kRecord - 416), 0u) << "table slot 1's record untouched";
  EXPECT_EQ(u32(kRecord + 416), 0u);
  toss();
  EXPECT_EQ(u8(kRecord + 4), 1);
  EXPECT_EQ(items().size(), 5u) << "the cards keep flying";
}

TEST_F(HumanTossTest, SecondLayoutLaunchesFromItsOwnPointsAnglesAndSize) {
  put_u32(0x834A3250, 1);
  for (uint32_t l = 0; l < 3; ++l) {
    put_f32(0x822894C0 + 4 * l, 5.0f + l);
    put_f32(0x82289420 + 4 * l, 1.0f);  // the opponents' size: not this hand's
  }
  put_f32(0x82E2270C, kQuarter);    // tilted a quarter about x
  put_f32(0x82E55950 + 12, 90.0f);  // card 3 rolled a quarter turn
  put_f32(0x82E5598C + 12, 45.0f);  // the first layout's: not used
  put_f32(0x83A961E0 + 160 + 48, 9.0f);
  put_f32(0x83A961E0 + 160 + 52, 6.0f);
  put_f32(0x83A961E0 + 160 + 56, 1.5f);
  toss();
  const auto drawn = items();
  ASSERT_EQ(drawn.size(), 5u);
  // diag(5, 6, 7) x RotX(+quarter) x RotZ(quarter).
  expect_row(drawn[3], 0, {0, 5, 0, 0});
  expect_row(drawn[3], 1, {0, 0, 6, 0});
  expect_row(drawn[3], 2, {7, 0, 0, 0});
  // (9, 6, 1.375) moved by 0.5 x (0.25, 0.5), under the camera.
  expect_row(drawn[3], 3, {9.125f - 1, 1 - 6.25f, 1.375f, 1});
  EXPECT_EQ(drawn[3].model, 0x300u + 4);
  EXPECT_FLOAT_EQ(drawn[3].value, 0.25f);
}

}  // namespace
}  // namespace velra::test
