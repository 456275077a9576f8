// The item status display: the set-up's places from a template, the cells a
// value fills (row 0 two more, row 3 by its own count and never past ten),
// the alpha taken from the fade level, hidden items and the background that
// template 2 leaves out.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"
#include "ui/photo_mode/item_status_display.h"

namespace velra::test {
namespace {

namespace pm = velra::game::photo_mode;

constexpr uint32_t kElement = pm::kItemStatusDisplay;
constexpr uint32_t kTemplate1 = pm::kStatusTemplates + 228;
constexpr uint32_t kSprites = 0x83E20000;  // ten filled-cell references per row
constexpr uint32_t kValues = 0x83E20400;
constexpr uint32_t kBank = 0x83E21000;
constexpr uint32_t kEmpty = 0x156, kValueSprite = 0x161;

constexpr uint32_t label_sprite(int r) { return 0x10 + r; }
constexpr uint32_t filled_sprite(int r, int k) { return 0x20 + 16 * r + k; }
uint32_t label(int r) { return kElement + 0x2C + 40 * r; }
uint32_t cell(int r, int k) { return kElement + 0xCC + 440 * r + 40 * k; }
uint32_t value(int r) { return kElement + 0x7AC + 40 * r; }

class ItemStatusDisplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_item_quad_probe_list(base);
    put_u32(0x82C04090, kBank);  // sprite bank 0: frames of 8 x 16
    for (uint32_t f = 0; f < 0x200; ++f) {
      put_u16(kBank + 12 * f + 4, 8);
      put_u16(kBank + 12 * f + 6, 16);
      put_u32(kBank + 12 * f + 8, 0x00010000);
    }
    put_f32(0x823E9434, 0.125f);
    put_f32(0x82289470, 300.0f);
    // Template 1: scale 2, a 50 x 20 background; row r's label at (3, 4 + r)
    // and its cells from x 10 + r, 8 apart at cell scale 0.5.
    put_f32(kTemplate1 + 0, 2.0f);
    put_f32(kTemplate1 + 12, 50.0f);
    put_f32(kTemplate1 + 16, 20.0f);
    for (int r = 0; r < 4; ++r) {
      const uint32_t e = kTemplate1 + 20 + 20 * r, c = kTemplate1 + 100 + 32 * r;
      put_u32(e + 0, label_sprite(r));
      put_f32(e + 4, 3.0f);
      put_f32(e + 8, 4.0f + static_cast<float>(r));
      put_f32(e + 12, 0.5f);
      put_u32(e + 16, static_cast<uint32_t>(r));
      put_u32(c + 0, kSprites + 40 * r);
      for (int k = 0; k < 10; ++k) put_u32(kSprites + 40 * r + 4 * k, filled_sprite(r, k));
      put_f32(c + 4, 10.0f + static_cast<float>(r));
      put_f32(c + 8, 6.0f);
      put_f32(c + 12, 0.5f);
      put_f32(c + 16, 8.0f);
      put_f32(c + 20, 4.0f);
      put_f32(c + 24, 2.0f);
      put_f32(c + 28, 0.75f);
    }
    // Template 2 the same, for the menu column.
    put_bytes(kTemplate1 + 228, bytes(kTemplate1, 228).data(), 228);
  }
  void set_up(uint32_t index, float x = 100.0f, float y = 50.0f) {
    ctx.r3 = kElement;
    ctx.r4 = index;
    ctx.f1 = x;
    ctx.f2 = y;
    sub_824F8F80(ctx, base);
  }
  // Draws with values {row 0, row 1, row 2, row 3, -, -, row 3's cells};
  // returns the display's frames submitted, in order (the background's box
  // pieces, frames of an empty style here, are left out).
  std::vector<uint32_t> draw(std::vector<int32_t> words, float fade = 1.0f) {
    for (size_t i = 0; i < words.size(); ++i)
      put_u32(kValues + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(words[i]));
    put_f32(kElement + 0x84C, fade);
    set_up_item_quad_probe_list(base);
    ctx.r3 = kElement;
    ctx.r4 = kValues;
    ctx.r5 = 0x7777;
    ctx.r6 = 0x8888;
    sub_824F9248(ctx, base);
    std::vector<uint32_t> out;
    for (const Drawn2D& d : drawn_2d(base))
      if (d.kind == 16 && d.frame >= 0x10 && d.frame < 0x200) out.push_back(d.frame);
    return out;
  }
  // Filled cells of row r among its first n.
  int filled(int r, int n = 10) {
    int count = 0;
    for (int k = 0; k < n; ++k) count += u32(cell(r, k) + 4) == filled_sprite(r, k);
    return count;
  }
};

TEST_F(ItemStatusDisplayTest, SetUpPlacesEveryItemFromTheTemplate) {
  put_u8(label(1) + 23, 0x10);  // a hidden label stays hidden
  set_up(1);
  EXPECT_EQ(u32(kElement + 0), 1u);
  EXPECT_EQ(u32(kElement + 4), kTemplate1);
  EXPECT_EQ(f32(kTemplate1 + 4), 100.0f) << "the template keeps its last place";
  EXPECT_EQ(f32(kTemplate1 + 8), 50.0f);
  const uint32_t rect = kElement + 8;
  EXPECT_EQ(f32(rect + 0), 100.0f);
  EXPECT_EQ(f32(rect + 4), 50.0f);
  EXPECT_EQ(f32(rect + 8), 100.0f);
  EXPECT_EQ(f32(rect + 12), 40.0f);
  EXPECT_EQ(u32(rect + 16), 0xB4505050u);
  EXPECT_EQ(u32(rect + 20), 0xFFFFFFFFu);
  EXPECT_EQ(bytes(rect + 28, 7), (std::vector<uint8_t>{6, 1, 0, 255, 255, 0, 0}));
  for (int r = 0; r < 4; ++r) {
    const uint32_t l = label(r);
    EXPECT_EQ(u16(l), 40u);
    EXPECT_EQ(u16(l + 2), 0x101u);
    EXPECT_EQ(u32(l + 4), label_sprite(r));
    EXPECT_EQ(f32(l + 12), 106.0f);
    EXPECT_EQ(f32(l + 16), 58.0f + 2.0f * static_cast<float>(r));
    EXPECT_EQ(u8(l + 20), 4);
    EXPECT_EQ(u8(l + 23), r == 1 ? 0x1C : 0x0C);
    EXPECT_EQ(f32(l + 24), 1.0f);
    EXPECT_EQ(u32(l + 32), 0xFFFFFFFFu);
    EXPECT_EQ(u32(l + 36), 0xFFFFFFFFu);
    for (int k = 0; k < 10; ++k) {
      // x = 100 + 2 (10 + r + 0.5 (8 k)), y = 50 + 2 x 6.
      EXPECT_EQ(f32(cell(r, k) + 12), 120.0f + 2.0f * static_cast<float>(r + 4 * k)) << r << k;
      EXPECT_EQ(f32(cell(r, k) + 16), 62.0f);
      EXPECT_EQ(u32(cell(r, k) + 4), filled_sprite(r, k));
      EXPECT_EQ(f32(cell(r, k) + 28), 1.0f);
    }
    // x = cell 0 + 2 (4 x 0.5), y = cell 0 + 2 (0.5 x 2).
    EXPECT_EQ(u32(value(r) + 4), kValueSprite);
    EXPECT_EQ(f32(value(r) + 12), 124.0f + 2.0f * static_cast<float>(r));
    EXPECT_EQ(f32(value(r) + 16), 64.0f);
    EXPECT_EQ(f32(value(r) + 24), 1.5f);
  }
  EXPECT_EQ(f32(kElement + 0x84C), 0.125f);
}

TEST_F(ItemStatusDisplayTest, ValuesFillCellsAndRowThreeDrawsAtMostTenCells) {
  struct Case {
    int32_t row0, row1, row3_value, row3_cells;
    int filled0, filled1, filled3, cells3;
  };
  const Case cases[] = {
      {3, 7, 2, 4, 5, 7, 2, 4},        {8, 0, 0, 0, 10, 0, 0, 0}, {0, -1, 9, 10, 2, 0, 9, 10},
      {-2, 10, 12, 15, 0, 10, 10, 10}, {1, 3, 3, -3, 3, 3, 0, 0},
  };
  set_up(1);
  for (const Case& c : cases) {
    set_up(1);
    put_u32(cell(3, 10) + 4, 0xFEEDFACE);  // row 3's spare cell, past the ten
    put_u32(value(0) + 4, kValueSprite);
    const auto frames = draw({c.row0, c.row1, -1, c.row3_value, 0, 0, c.row3_cells});
    EXPECT_EQ(filled(0), c.filled0) << c.row0;
    EXPECT_EQ(filled(1), c.filled1) << c.row1;
    EXPECT_EQ(filled(2), 0);
    EXPECT_EQ(filled(3, c.cells3), c.filled3) << c.row3_value;
    for (int k = c.cells3; k < 10; ++k)
      EXPECT_EQ(u32(cell(3, k) + 4), filled_sprite(3, k)) << "row 3 cell " << k << " untouched";
    EXPECT_EQ(u32(cell(3, 10) + 4), 0xFEEDFACEu);
    EXPECT_EQ(u32(value(0) + 4), kValueSprite);
    // Labels 4, values 3, cells 30 of rows 0 to 2 and row 3's own count.
    EXPECT_EQ(frames.size(), static_cast<size_t>(37 + c.cells3)) << c.row3_cells;
  }
}

TEST_F(ItemStatusDisplayTest, DrawOrderAlphaHiddenItemsAndTheBackground) {
  set_up(1);
  put_u8(label(1) + 23, 0x1C);
  const auto frames = draw({3, 0, 1, 1, 0, 0, 2}, 1.0f);
  std::vector<uint32_t> expected = {label_sprite(0), kValueSprite};
  for (int k = 0; k < 10; ++k) expected.push_back(k < 5 ? filled_sprite(0, k) : kEmpty);
  expected.push_back(kValueSprite);  // row 1's label is hidden
  for (int k = 0; k < 10; ++k) expected.push_back(kEmpty);
  expected.insert(expected.end(), {label_sprite(2), kValueSprite, filled_sprite(2, 0)});
  for (int k = 1; k < 10; ++k) expected.push_back(kEmpty);
  expected.insert(expected.end(), {label_sprite(3), filled_sprite(3, 0), kEmpty});
  EXPECT_EQ(frames, expected);
  // 1.0 x 300 = 300: the alpha is its low eight bits.
  for (const Drawn2D& d : drawn_2d(base)) {
    if (d.kind == 16 && d.frame >= 0x10) {
      EXPECT_EQ(d.colour >> 24, 300u & 0xFF);
    }
  }
  EXPECT_EQ(u8(label(1) + 36), 300 & 0xFF) << "a hidden item still takes the alpha";
  EXPECT_EQ(u8(kElement + 8 + 31), 300 & 0xFF) << "the background's alpha";
  EXPECT_EQ(f32(0x8340F338), 1.0f);
  EXPECT_EQ(f32(0x8340F33C), 1.0f);

  set_up(2);
  draw({3, 0, 1, 1, 0, 0, 2}, 0.5f);
  EXPECT_EQ(u8(kElement + 8 + 31), 255) << "template 2 never draws its background";
  EXPECT_EQ(u8(label(0) + 36), 150);
}

}  // namespace
}  // namespace velra::test
