// Loading a stored preset into a camera view: target, angles and field of
// view taken, the eye placed on the orbit, the roll set to K0.
#include <cmath>

#include "game_test.h"

namespace velra::test {
namespace {

class TrackPresetLoadTest : public GameTest {
 protected:
  static constexpr uint32_t kView = 0x83E40000;
  static constexpr uint32_t kPreset = 0x83E40100;
  static constexpr uint32_t kCheck = 0x83E40200;
  static constexpr float kRest = -0.5f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kRest);
    guest::fill_guest(base, kView, 0xAB, 64);
    // Target, angle vector (pitch, yaw, +40 word, distance), field of view;
    // the rest of the 96 bytes is not the load's.
    const float preset[9] = {1.0f, 2.0f, 3.0f, 4.0f, 0.25f, 0.75f, 0.125f, 10.0f, 0.9f};
    for (uint32_t i = 0; i < 9; ++i) put_f32(kPreset + 4 * i, preset[i]);
    guest::fill_guest(base, kPreset + 36, 0xCD, 60);
  }
  void load() {
    ctx.r3 = kView;
    ctx.r4 = kPreset;
    sub_82429AD8(ctx, base);
  }
};

TEST_F(TrackPresetLoadTest, PresetBecomesACompleteCamera) {
  load();
  EXPECT_EQ(ctx.r4, 0u);
  const float taken[] = {1.0f, 2.0f, 3.0f, 4.0f, 0.25f, 0.75f, 0.125f, 10.0f, 0.9f, kRest};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(f32(kView + 16 + 4 * i), taken[i]) << 16 + 4 * i;

  // The eye is what the orbit evaluation (mode 0) places for the same target
  // and angles.
  guest::fill_guest(base, kCheck, 0xAB, 64);
  guest::copy_guest(base, kCheck + 16, kPreset, 32);
  ctx.r3 = kCheck;
  ctx.r4 = 0;
  sub_8241D278(ctx, base);
  EXPECT_EQ(bytes(kView, 16), bytes(kCheck, 16));
  const float h = static_cast<float>(10.0f * std::cos(0.25));
  EXPECT_NEAR(f32(kView + 0), 1.0f + std::sin(0.75f) * h, 1e-5f);
  EXPECT_NEAR(f32(kView + 4), 2.0f + 10.0f * std::sin(0.25f), 1e-5f);
  EXPECT_NEAR(f32(kView + 8), 3.0f + std::cos(0.75f) * h, 1e-5f);

  EXPECT_EQ(u32(kView + 56), 0xABABABABu) << "the unused words stay";
  EXPECT_EQ(u32(kView + 60), 0xABABABABu);
}

}  // namespace
}  // namespace velra::test
