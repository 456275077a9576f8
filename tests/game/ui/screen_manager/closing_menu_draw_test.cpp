// Closing menu draw of the side selection screen: the template built once,
// rows wrapping over the enabled entries, the 40-frame highlight pulse.
#include "drawn_2d_reader.h"
#include "ui/screen_manager/answered_calls_fixture.h"
#include "ui/screen_manager/screen_manager.h"

namespace velra::test {
namespace {

constexpr uint32_t kCaller = 0x83E70000;
constexpr uint32_t kState = 0x83C444A0;
constexpr uint32_t kList = 0x834A7C18;
constexpr uint32_t kEntries = 0x83E70100;  // 24-byte entries

class ClosingMenuDrawTest : public AnsweredCallsFixture {
 protected:
  void SetUp() override {
    AnsweredCallsFixture::SetUp();
    put_f32(game::screens::kFadeHigh, 1.0f);
    put_f32(0x82E72078, 0.025f);
    put_f32(0x82194E74, 30.0f);
    put_u32(0x83DC8A88, 100);
    put_f32(0x823EC18C, 50.0f);
    // The closing motion times the caller's fade is the presented alpha: 1,
    // so that the submitted colours are the ones the menu chose.
    put_f32(kCaller + 16, 0.5f);
    put_f32(kState + 1032, 2.0f);
    // Three entries, the middle one disabled; four rows from entry 1.
    put_u32(0x834A9DB8, kEntries);
    put_u32(0x834A9DBC, 3);
    put_u32(kEntries + 20, 1);
    put_u32(kEntries + 48 + 20, 1);
    put_u16(kList + 52, 3);
    put_u32(kList + 48, 1);
    put_u32(kList + 40, 2);
    put_u8(kList + 21, 4);
    put_f32(kList + 68, 1.0f);
  }
  void draw() {
    frames.clear();
    colours.clear();
    ys.clear();
    set_up_drawn_2d_world(base);
    ctx.r3 = kCaller;
    ctx.r4 = kState;
    sub_82597E88(ctx, base);
    EXPECT_EQ(guest::r32(ctx.r3), 1u);
    ItemSubmitProbe probe;
    probe.drain(base, [&](uint32_t, const PPCContext& c) {
      const uint32_t item = guest::r32(c.r3);
      frames.push_back(guest::load_u32(base, item + 4));
      colours.push_back(guest::load_u32(base, item + 36));
      ys.push_back(guest::load_f32(base, item + 16));
    });
  }
  std::vector<uint32_t> frames, colours;
  std::vector<float> ys;
};

TEST_F(ClosingMenuDrawTest, RowsWrapOverEnabledEntriesAndTheTemplateIsBuiltOnce) {
  draw();
  EXPECT_EQ(f32(0x8340F334), 1.0f) << "closing motion times the caller's fade";
  EXPECT_EQ(u32(0x83DC8A84), 1u);
  EXPECT_EQ(u16(0x83DCB19C), 40);
  EXPECT_EQ(u32(0x83DCB19C + 4), 0x0011000Au);
  EXPECT_EQ(f32(0x83DCB19C + 12), 100.0f);
  EXPECT_EQ(f32(kList + 28), 30.0f);
  ASSERT_EQ(frames.size(), 5u) << "four rows and the pulse";
  // Entries 1, 0, 1, 0 among the two enabled ones.
  EXPECT_EQ(frames, (std::vector<uint32_t>{0x0011000B, 0x0011000A, 0x0011000B, 0x0011000A, 334}));
  EXPECT_EQ(ys[1], 80.0f);
  EXPECT_EQ(colours[2] >> 24, 255u) << "the highlighted row at full emphasis";
  EXPECT_LT(colours[0] >> 24, 255u);

  put_u32(0x83DC8A88, 7);
  draw();
  EXPECT_EQ(f32(0x83DCB19C + 12), 100.0f) << "later frames keep the template";
}

TEST_F(ClosingMenuDrawTest, PulseIsATriangleOfFortyFrames) {
  struct Case {
    uint32_t h;
    uint32_t alpha;  // v x 0.025 as a level of 255
    uint32_t next;
  };
  const Case cases[] = {{0, 0, 1}, {19, 242, 20}, {20, 255, 21}, {39, 12, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    put_u32(0x83DC8A8C, c.h);
    draw();
    EXPECT_EQ(colours.back() >> 24, c.alpha);
    EXPECT_EQ(u32(0x83DC8A8C), c.next);
  }
}

}  // namespace
}  // namespace velra::test
