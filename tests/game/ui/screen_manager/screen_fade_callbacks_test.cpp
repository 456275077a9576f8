// Fade step, record reset and presentation reset callbacks of the screen table.
#include "game_test.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

// Fade record handed to the step routine: the call counter is at +0, the linear value at +4 and
// the eased value at +8.
constexpr uint32_t kFade = 0x83E50000;

class ScreenFadeCallbacksTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(game::screens::kFadeHigh, 1.0f);
    put_f32(game::screens::kFadeLow, 0.0f);
    // Change per counted call. At 0.25 the ramp spans four calls, and the expected values are
    // exact binary fractions, so EXPECT_EQ can compare floats.
    put_f32(0x821CE8EC, 0.25f);
  }
  void step(int32_t state) {
    game::screens::manager(base).state = state;
    ctx.r3 = game::screens::kScreenManager;
    ctx.r4 = kFade;
    sub_825A38A0(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
  }
  float linear() const { return f32(kFade + 4); }
  float eased() const { return f32(kFade + 8); }
};

TEST_F(ScreenFadeCallbacksTest, FadeValuesFollowTheManagerStateAndStayClamped) {
  const float expected_linear[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
  // Eased is 1 - (1 - linear)^3: at the second call linear is 0.5 and eased 0.875. The fifth call
  // would reach 1.25 and is clamped to 1, while the counter goes on to 5.
  for (float l : expected_linear) {
    step(game::screens::kStateEntering);
    EXPECT_EQ(linear(), l);
    const float rest = 1.0f - l;
    EXPECT_EQ(eased(), 1.0f - rest * rest * rest);
  }
  EXPECT_EQ(u32(kFade), 5u) << "the first call after 0 used t = 1";

  step(game::screens::kStateIdle);
  EXPECT_EQ(u32(kFade), 6u);
  EXPECT_EQ(linear(), 1.0f);
  EXPECT_EQ(eased(), 1.0f);

  // From counter 1 the next call counts to 2: linear falls to 1 - 2 x 0.25 = 0.5, and eased is now
  // the plain cube, 0.125.
  put_u32(kFade, 1);
  step(game::screens::kStateReturning);  // t = 2
  EXPECT_EQ(linear(), 0.5f);
  EXPECT_EQ(eased(), 0.125f);
  step(game::screens::kStateChanging);  // t = 3
  EXPECT_EQ(linear(), 0.25f);
  step(game::screens::kStateChanging);  // t = 4 reaches 0, t = 5 stays there
  step(game::screens::kStateChanging);
  EXPECT_EQ(linear(), 0.0f);
  EXPECT_EQ(eased(), 0.0f);

  put_f32(kFade + 4, 1.5f);
  put_f32(kFade + 8, 0.5f);
  step(4);
  EXPECT_EQ(linear(), 1.0f) << "other states keep the values, clamped";
  EXPECT_EQ(eased(), 0.5f);
}

TEST_F(ScreenFadeCallbacksTest, RecordResetAndPresentationReset) {
  // Two 20-byte records; the 0x55 fill makes a field the reset skipped show up.
  guest::fill_guest(base, 0x834BD090, 0x55, 40);
  sub_825A39B8(ctx, base);
  for (uint32_t r : {0x834BD090u, 0x834BD0A4u}) {
    EXPECT_EQ(u32(r), 0xFFFFFFFFu);
    EXPECT_EQ(u32(r + 4), 0xFFFFFFFFu);
    EXPECT_EQ(u32(r + 8), 1u);
    EXPECT_EQ(u32(r + 12), 1u);
    EXPECT_EQ(f32(r + 16), 1.0f);
  }
  put_f32(0x83E50100 + 16, 0.375f);
  put_f32(0x8340F320, 9.0f);
  ctx.r3 = 0x83E50100;
  sub_825A3A20(ctx, base);
  EXPECT_EQ(f32(0x8340F334), 0.375f);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
}

}  // namespace
}  // namespace velra::test
