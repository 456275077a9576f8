// The UI frame entry, the screen dimmer ramp, the spring reset and the UI
// reset.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

using namespace velra::game::ui;

class UiFrameEntryTest : public GameTest {
 protected:
  std::vector<uint32_t> reached;
  // White scaled by `factor`, as the colour service gives it.
  uint32_t scaled_white(double factor) {
    PPCContext scratch = ctx;
    scratch.r3 = 0xFFFFFFFF;
    scratch.f1 = factor;
    sub_824C48C8(scratch, base);
    return static_cast<uint32_t>(scratch.r3);
  }
  uint8_t inside_during_update = 0;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(kRestProgress, 0.0f);
    put_f32(kFullProgress, 1.0f);
    put_f32(0x82003290, 0.5f);
    game::set_unbuilt_observer(
        [this](uint32_t address, PPCContext&, uint8_t*) { reached.push_back(address); });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  bool was_reached(uint32_t address) const {
    return std::find(reached.begin(), reached.end(), address) != reached.end();
  }
};

TEST_F(UiFrameEntryTest, UpdateRunsOnlyWhileTheUiIsActive) {
  // The end of 2D drawing clears the blend preset of the 2D render state.
  constexpr uint32_t kPresetWord = 0x83DC7748 + 360;
  put_u32(kPresetWord, 5);
  // The per-frame update steps window 0, open, whose step callback notes
  // that it runs inside the UI frame.
  int window_steps = 0;
  put_u32(kWindows, kWindowOpen);
  put_u32(kWindowCallbacks + 4, 0x82500040);
  fake(0x82500040, [&](PPCContext&, uint8_t* b) {
    ++window_steps;
    inside_during_update = guest::load_u8(b, kInsideUiFrame);
  });
  put_u8(kUiActive, 0);
  put_u32(0x83DC8680, 1280);
  put_u32(0x83DC8684, 720);
  // The presentation defaults come from the image: the layout's width and
  // height, and a plain zero for the word after the layout's bottom.
  put_f32(0x823E7244, 608.0f);
  put_f32(0x8228AD70, 416.0f);
  put_f32(0x8340F328, 1.0f);
  put_f32(0x8340F32C, 1.0f);
  put_u32(0x8340F34C, 0xA5A5A5A5);
  sub_824C4BD0(ctx, base);
  EXPECT_EQ(window_steps, 0);
  // Only the frame reset (list reset, presentation defaults, the current
  // virtual size set to the display's); the end of 2D drawing clears the
  // blend-preset word.
  EXPECT_TRUE(reached.empty());
  EXPECT_EQ(f32(0x8340F328), 608.0f);
  EXPECT_EQ(f32(0x8340F32C), 416.0f);
  EXPECT_EQ(u32(0x8340F34C), 0u);
  EXPECT_EQ(u32(0x82BF6D78), 1280u);
  EXPECT_EQ(u32(0x82BF6D7C), 720u);
  EXPECT_EQ(u32(kPresetWord), 0u);
  EXPECT_EQ(u8(kInsideUiFrame), 0);

  reached.clear();
  put_u8(kUiActive, 1);
  sub_824C4BD0(ctx, base);
  EXPECT_EQ(window_steps, 1);
  EXPECT_EQ(inside_during_update, 1);
  EXPECT_EQ(u8(kInsideUiFrame), 0);
  // The 2D pass ran: its state set-up leaves the marker word.
  EXPECT_EQ(u32(0x82E23B60), 0x72727272u);
}

TEST_F(UiFrameEntryTest, DimmerRampsSixteenAFrame) {
  struct Case {
    uint32_t countdown, level, want_countdown, want_level;
  } cases[] = {
      {1, 0, 0, 0},      // decremented first: no rise
      {2, 0, 1, 16},     // one rise
      {30, 0, 20, 16},   // clamped to 20
      {0, 250, 0, 234},  // falls once the countdown ran out
      {5, 250, 4, 255},  // at most 255
      {0, 10, 0, 0},     // at least 0
  };
  set_up_drawn_2d_world(base);
  put_u32(0x82BF6D68, 640);
  put_u32(0x82BF6D90, 0x3F400000);
  put_u16(0x823B67DC, u'D');  // the dimmer's one-glyph text
  put_u16(0x823B67DE, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.countdown);
    put_u32(kDimCountdown, c.countdown);
    put_u32(kDimLevel, c.level);
    put_u32(kDimFrameWord, 9);
    set_up_item_quad_probe_list(base);
    sub_824C5568(ctx, base);
    EXPECT_EQ(u32(kDimCountdown), c.want_countdown);
    EXPECT_EQ(u32(kDimLevel), c.want_level);
    EXPECT_EQ(u32(kDimFrameWord), 0u);
    std::vector<uint32_t> dimmer_colours;  // the colour of each dimmer drawn
    for (const DrawnText& t : drawn_texts(base)) dimmer_colours.push_back(t.colour);
    EXPECT_EQ(dimmer_colours, std::vector<uint32_t>{scaled_white(0.5 * c.want_level)});
    EXPECT_EQ(u32(0x82BF6D90), 0x3F400000u);  // restored
  }
}

TEST_F(UiFrameEntryTest, SpringAndUiResets) {
  put_f32(0x821CE4A4, 3.0f);
  put_f32(0x821CE4C8, 7.0f);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    put_u32(kWindows + 20 * id, kWindowOpen);
    put_u32(kWindows + 20 * id + 8, 4);
  }
  for (uint32_t l = 0; l < kLayerCount; ++l) put_u32(layer_address(l) + 160, kWindowOpening);
  put_u32(kPopupUp, 1);
  put_u32(kDimLevel, 99);
  put_f32(kScreenSprings + 16 * 17 + 4, 5.0f);
  sub_824C4EA8(ctx, base);
  for (uint32_t id = 0; id < kWindowCount; ++id) {
    EXPECT_EQ(u32(kWindows + 20 * id), kWindowClosed);
    EXPECT_EQ(u32(kWindows + 20 * id + 4), kWindowClosed);
    EXPECT_EQ(u32(kWindows + 20 * id + 8), 0u);
  }
  for (uint32_t l = 0; l < kLayerCount; ++l) EXPECT_EQ(u32(layer_address(l) + 160), kWindowClosed);
  EXPECT_EQ(u32(kPopupUp), 0u);
  EXPECT_EQ(u32(kDimLevel), 0u);
  EXPECT_EQ(u8(0x83C0EFD0 + 1416 * 4 + 76), 4);
  EXPECT_EQ(u32(0x82E253F4), 0xFFFFFFFFu);
  EXPECT_EQ(f32(kScreenSprings + 16 * 17 + 4), 0.0f);
  EXPECT_EQ(f32(kScreenSprings + 16 * 17 + 8), 1.0f);
  EXPECT_EQ(f32(kDamping), 3.0f);
  EXPECT_EQ(f32(kStiffness), 7.0f);
  // The dialogue starts with its window descriptor, and display items 1 to 3
  // are idle.
  EXPECT_EQ(u32(0x833BBB78 + 2284), 0x824D9AC0u);
  EXPECT_EQ(u32(0x833BBB78 + 2264), kWindowClosed);
  for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(u32(0x833BC7AC + 28 * i + 4), 4u);
}

}  // namespace
}  // namespace velra::test
