// The vacation panel frame: the 22 sprites with their columns, rows and
// scales, the height easing with its snap, the fade within its bounds, and
// the alphas that wrap in their low byte.
#include "photo_overlay_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kRecord = 0x83E30000;

class VacationPanelFrameTest : public PhotoOverlayFixture {
 protected:
  void SetUp() override {
    PhotoOverlayFixture::SetUp();
    sized_frame(kSheet28, 4, 10, 6);
    sized_frame(kSheet28, 5, 20, 6);
    sized_frame(kSheet28, 6, 14, 6);
    sized_frame(kSheet28, 7, 10, 8);
    sized_frame(kSheet28, 13, 10, 4);
    sized_frame(kSheet28, 19, 10, 16);
    const std::pair<uint32_t, float> floats[] = {
        {0x820BD90C, 0.5f},    // easing factor
        {0x8228A5C0, 0.25f},   // fade step
        {0x823EBFC4, 600.0f},  // alpha scale of the last sprite
        {0x823EBDA4, 24.0f},   // row 2 height: scale 3
        {0x823EBFE0, 2.0f},    // row 4 height: scale 0.5
        {0x821CE340, 100.0f},  // left column
        {0x823EBFDC, 10.0f},  {0x82194E74, 20.0f}, {0x823EBFD8, 30.0f},  {0x82D791D0, 40.0f},
        {0x823EBFD4, 50.0f},  {0x823EBFD0, 60.0f}, {0x823EBFCC, 700.0f}, {0x823EBFC8, 650.0f},
    };
    for (auto [address, value] : floats) put_f32(address, value);
    put_f32(kRecord + 80, 1.0f);
    put_f32(kRecord + 88, 0.5f);
    put_f32(kRecord + 120, 32.0f);
  }
  std::vector<Drawn2D> draw(bool shown, float target, uint32_t r5 = 0) {
    set_up_item_quad_probe_list(base);
    ctx.r3 = kRecord;
    ctx.r5 = r5;
    ctx.r6 = shown ? 0x100 | 1 : 0x100;  // only the low byte counts
    ctx.f1 = target;
    sub_824FD2A0(ctx, base);
    return sprites();
  }
};

TEST_F(VacationPanelFrameTest, SevenRowsOfThreeAndTheLastSprite) {
  const auto drawn = draw(true, 32.0f);
  ASSERT_EQ(drawn.size(), 22u);
  // Middle scale (284 - 10 - 14) / 20 = 13; columns 100, 500 + 10, 784 - 14.
  const float xs[3] = {100.0f, 510.0f, 770.0f};
  const float ys[7] = {10, 20, 30, 40, 50, 60, 92};  // the last row sits below the height 32
  const float row_scales[7] = {1, 3, 1, 0.5f, 1, 2, 1};
  for (uint32_t row = 0; row < 7; ++row) {
    for (uint32_t column = 0; column < 3; ++column) {
      const Drawn2D& d = drawn[3 * row + column];
      const uint32_t frame = 4 + 3 * row + column;
      SCOPED_TRACE(frame);
      EXPECT_EQ(d.frame, 0x001C0000u | frame);
      EXPECT_EQ(d.layer, 1u);
      EXPECT_EQ(d.x, xs[column]);
      EXPECT_EQ(d.y, ys[row]);
      float frame_width = 16.0f;
      if (frame == 4 || frame == 7 || frame == 13 || frame == 19) frame_width = 10.0f;
      if (frame == 5) frame_width = 20.0f;
      if (frame == 6) frame_width = 14.0f;
      const float frame_height = frame == 7 ? 8 : frame == 13 ? 4 : frame == 19 ? 16 : 16;
      const float height = (frame >= 4 && frame <= 6) ? 6.0f : frame_height;
      EXPECT_EQ(d.width, frame_width * (column == 1 ? 13.0f : 1.0f));
      EXPECT_EQ(d.height, height * row_scales[row]);
    }
  }
  EXPECT_EQ(drawn[21].frame, 0x001C001Cu);
  EXPECT_EQ(drawn[21].x, 700.0f);
  EXPECT_EQ(drawn[21].y, 650.0f);
  EXPECT_EQ(drawn[20].colour, 0xBFFFFFFFu) << "fade 0.75 x 255 = 191";
  EXPECT_EQ(drawn[21].colour, 0xC2FFFFFFu) << "0.75 x 600 = 450 wraps to 0xC2";
  EXPECT_EQ(draw(true, 32.0f, 7).size(), 22u) << "r5 is not read";
}

TEST_F(VacationPanelFrameTest, HeightEasesAndSnapsWithinOneUnit) {
  struct Case {
    float current, target, expected;
  };
  // Step = 0.5 x (target - current); a step in [-1, 1) snaps to the target.
  const Case cases[] = {
      {32, 32, 32}, {32, 33, 33}, {32, 30, 30}, {32, 34, 33}, {0, 100, 50}, {100, 0, 50},
  };
  for (const Case& c : cases) {
    put_f32(kRecord + 120, c.current);
    const auto drawn = draw(true, c.target);
    EXPECT_EQ(f32(kRecord + 120), c.expected) << c.current << " -> " << c.target;
    ASSERT_EQ(drawn.size(), 22u);
    EXPECT_EQ(drawn[15].height, c.expected) << "the content row stretches to the height";
    EXPECT_EQ(drawn[18].y, c.expected + 60.0f);
  }
}

TEST_F(VacationPanelFrameTest, FadeStepsWithinItsBounds) {
  put_f32(kRecord + 88, 0.0f);
  const bool shown[] = {true, true, true, true, true, false, true, false, false, false, false};
  const float fades[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
  for (size_t i = 0; i < std::size(shown); ++i) {
    draw(shown[i], 32.0f);
    EXPECT_EQ(f32(kRecord + 88), fades[i]) << "call " << i;
  }
  // Hidden at the lower bound: the sprites are still submitted, transparent.
  draw(false, 32.0f);
  EXPECT_EQ(f32(kRecord + 88), 0.0f);
  int submitted = 0;
  ItemSubmitProbe probe;
  probe.drain(base, [&](uint32_t, PPCContext& item) {
    ++submitted;
    EXPECT_EQ(guest::load_u32(base, guest::r32(item.r3) + 36), 0x00FFFFFFu);
  });
  EXPECT_GE(submitted, 1);
}

}  // namespace
}  // namespace velra::test
