// Slider (type 9) and fixed-cell (type 18) command builders.
#include "render_2d_fixture.h"

namespace velra::test {
namespace {

namespace d2 = game::drawing_2d;

// Runs the two command builders on an item in guest memory and checks the finished command and the
// shown result in r3. The slider and cell helpers rewrite the fields they vary before each call,
// while SetUp supplies the screen scales, sheet entry and position they share. Base scales place a
// command and current scales size it, so the two pairs differ to expose a mix-up. A builder fills
// in the command even when it returns 0 for hidden, which lets the tests inspect hidden commands
// too.
class ItemBuildersTest : public Render2DTest {
 protected:
  static constexpr uint32_t kItem = 0x83E70000, kSheet = 0x83E71000;
  static constexpr uint32_t kClip = 0x833BB6AF;

  void SetUp() override {
    Render2DTest::SetUp();
    d2::virtual_screen(base).base_scale_x = 2.0f;
    d2::virtual_screen(base).base_scale_y = 3.0f;
    d2::virtual_screen(base).current_scale_x = 0.5f;
    d2::virtual_screen(base).current_scale_y = 0.25f;
    put_f32(d2::kFixedAdvance, 10.0f);
    put_f32(0x82200800, 0.5f);  // fade threshold
    put_f32(0x823EBE20, 2.0f);  // fade slope
    put_u32(0x8340F2A4, 0xABCD1234);
    put_u32(d2::kGlyphSheetTable, kSheet);
    // The corners are 32 units apart across and 64 down. They go into entry 1 of the sheet, 12
    // bytes in, which is the frame the item names at +4.
    const int16_t rect[4] = {4, 10, 36, 74};
    for (uint32_t i = 0; i < 4; ++i) put_u16(kSheet + 12 + 2 * i, static_cast<uint16_t>(rect[i]));
    put_u32(kSheet + 12 + 8, 0x00020000);
    put_u32(kItem + 4, 1);
    put_f32(kItem + 12, 10);
    put_f32(kItem + 16, 20);
  }
  uint32_t slider(float position, uint8_t preset_byte = 0x31, uint8_t flags = 0xD3) {
    put_u8(kItem + 22, preset_byte);
    put_u8(kItem + 23, flags);
    put_f32(kItem + 24, 2.0f);
    put_f32(kItem + 28, 0.5f);
    put_u32(kItem + 36, 0xC0112233);
    put_u32(kItem + 40, 0x02000000);
    put_f32(0x833DE314 + 8, position);
    ctx.r3 = kCommand;
    ctx.r4 = kItem;
    ctx.r6 = 5;
    sub_824E38F8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t cell(uint8_t flags) {
    // This replaces the sheet index set in SetUp, because a fixed cell carries the word through to
    // its command unchanged.
    put_u32(kItem + 4, 0xAABBCCDD);
    put_u16(kItem + 8, 0x1234);
    put_u16(kItem + 10, 0x5678);
    put_u8(kItem + 22, 0x40);
    put_u8(kItem + 23, flags);
    put_f32(kItem + 24, 2.0f);
    put_f32(kItem + 28, 3.0f);
    ctx.r3 = kCommand;
    ctx.r4 = kItem;
    ctx.f1 = 0.5;
    sub_824E3BD8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(ItemBuildersTest, SliderFadesWithItsPositionAndHidesAtZero) {
  // Above the 0.5 threshold alpha falls with slope 2: at 0.75 it is 0xC0 x (1 - 0.25 x 2) = 0x60,
  // and at 1.0 it reaches 0. Position 0 hides the slider although its alpha is still full.
  struct Case {
    float position;
    uint32_t alpha, shown;
  } cases[] = {{0.25f, 0xC0, 1}, {0.75f, 0x60, 1}, {1.0f, 0, 0}, {0.0f, 0xC0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(slider(c.position), c.shown);
    EXPECT_EQ(u32(kCommand + 40), c.alpha << 24 | 0x112233);
    EXPECT_EQ(f32(kCommand + 44), c.position);
  }
}

TEST_F(ItemBuildersTest, SliderCommandFields) {
  slider(0.25f);
  // The top byte is the type, 9, and the low half the length: 0x38 is 56, the end of the float at
  // +52.
  EXPECT_EQ(u32(kCommand), 0x09060038u);
  EXPECT_EQ(f32(kCommand + 4), 20.0f);
  EXPECT_EQ(f32(kCommand + 8), 60.0f);
  // Frame size times item scale times current scale: 32 x 2 x 0.5 = 32 across and 64 x 0.5 x 0.25
  // = 8 down.
  EXPECT_EQ(f32(kCommand + 12), 32.0f);
  EXPECT_EQ(f32(kCommand + 16), 8.0f);
  // The preset is the high nibble of item byte +22, so 0x31 gives 3.
  EXPECT_EQ(u32(kCommand + 20), 3u);
  EXPECT_EQ(u8(kCommand + 24), 0x58);  // both mirrors and the effect flag
  EXPECT_EQ(u16(kCommand + 26), 0x1234);
  EXPECT_EQ(u32(kCommand + 28), 0x00020005u);
  EXPECT_EQ(u32(kCommand + 32), 1u);
  EXPECT_EQ(f32(kCommand + 48), 1.0f);
  EXPECT_EQ(f32(kCommand + 52), 0.125f);
}

TEST_F(ItemBuildersTest, SliderHiddenByClipPresetSixAndFlags) {
  struct Case {
    const char* name;
    uint8_t clip, preset_byte, flags;
    uint32_t shown;
  } cases[] = {{"shown", 0, 0x31, 0x10, 1},
               {"inset clip", 1, 0x31, 0x10, 0},
               {"preset 6", 0, 0x60, 0x10, 0},
               {"not drawn bit", 0, 0x31, 0x30, 0},
               {"not a slider", 0, 0x31, 0x00, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(kClip, c.clip);
    // Position 0.25 is below the fade threshold, so alpha stays at 0xC0 and a hidden result comes
    // from the case's own setting.
    EXPECT_EQ(slider(0.25f, c.preset_byte, c.flags), c.shown);
  }
}

TEST_F(ItemBuildersTest, FixedCellColoursAndShownFlag) {
  // Flag 0x20 selects four colours instead of one, and the length grows from 36 to 48 bytes. A
  // cell is shown if a colour in use has nonzero alpha; without the flag, the 0x80 alpha in the
  // second colour is ignored.
  struct Case {
    uint8_t flags;
    uint32_t colours[4];
    uint32_t shown, header;
  } cases[] = {
      {0x00, {0x01000000, 0, 0, 0}, 1, 0x12000024},
      {0x00, {0x00FFFFFF, 0x80000000, 0, 0}, 0, 0x12000024},  // only the first counts
      {0x20, {0, 0, 0, 0x01000000}, 1, 0x12000030},
      {0x20, {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF}, 0, 0x12000030},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    for (uint32_t i = 0; i < 4; ++i) put_u32(kItem + 36 + 4 * i, c.colours[i]);
    EXPECT_EQ(cell(c.flags), c.shown);
    EXPECT_EQ(u32(kCommand), c.header);
  }
  EXPECT_EQ(f32(kCommand + 4), 20.0f);
  EXPECT_EQ(f32(kCommand + 8), 60.0f);
  // The 0.5 in f1 narrows the width but leaves the height alone: 10 x 0.5 x 2 x 0.5 = 5, against
  // 10 x 3 x 0.25 = 7.5.
  EXPECT_EQ(f32(kCommand + 12), 5.0f);
  EXPECT_EQ(f32(kCommand + 16), 7.5f);
  EXPECT_EQ(u32(kCommand + 20), 4u);
  EXPECT_EQ(u32(kCommand + 24), 0xAABBCCDDu);
  EXPECT_EQ(u32(kCommand + 28), 0x12345678u);
}

TEST_F(ItemBuildersTest, FixedCellShrinksByTheInsets) {
  put_u8(kClip, 1);
  put_f32(0x8340F274, 1);
  put_f32(0x8340F278, 2);
  // This is added to the top inset, making 2 + 0.5 = 2.5. The four insets then follow the colours
  // at +48 and bring the length to 64 bytes.
  put_f32(0x8340F2AC, 0.5f);
  put_f32(0x8340F27C, 3);
  put_f32(0x8340F280, -4);  // below zero: the bottom inset is 0
  for (uint32_t i = 0; i < 4; ++i) put_u32(kItem + 36 + 4 * i, 0xFF000000);
  EXPECT_EQ(cell(0x20), 1u);
  EXPECT_EQ(u32(kCommand), 0x12000040u);
  const float rect[4] = {1, 2.5f, 3, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(f32(kCommand + 48 + 4 * i), rect[i]);
  // The left and top insets move the corner by item scale and base scale: 20 + 1 x 2 x 2 = 24 and
  // 60 + 2.5 x 3 x 3 = 82.5.
  EXPECT_EQ(f32(kCommand + 4), 24.0f);
  EXPECT_EQ(f32(kCommand + 8), 82.5f);
  // Insets come off the 10-unit cell before scaling: (10 - 1 - 3) x 0.5 x 2 x 0.5 = 3 across and
  // (10 - 2.5) x 3 x 0.25 = 5.625 down.
  EXPECT_EQ(f32(kCommand + 12), 3.0f);
  EXPECT_EQ(f32(kCommand + 16), 5.625f);
  // Insets wider than the cell give a negative width; nothing clamps it.
  put_f32(0x8340F27C, 30);
  cell(0x20);
  EXPECT_LT(f32(kCommand + 12), 0.0f);
}

}  // namespace
}  // namespace velra::test
