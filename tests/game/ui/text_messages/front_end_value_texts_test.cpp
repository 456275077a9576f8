// Front-end value texts, prompt panel and animated overlay.
#include "drawn_2d_reader.h"
#include "front_end_test.h"
#include "ui/text_messages/text_messages.h"

namespace velra::test {
namespace {

constexpr uint32_t kWindow = 0x83E00000;
constexpr uint32_t kSave = 0x83E00100;
constexpr uint32_t kChoiceText = 0x83E00200;

class FrontEndValueTextsTest : public FrontEndMenuTest {
 protected:
  void SetUp() override {
    FrontEndMenuTest::SetUp();
    put_f32(kWindow + 16, 1.0f);
    put_u32(0x82E95C64, kSave);
    // Sprites are kept by their frames; the texts are read back from their
    // glyph quads (frame = character), one text a line, without the shadows.
    on_call[0x824DF090] = [this](PPCContext& c, uint8_t*) {
      const uint32_t item = guest::r32(c.r3), frame = u32(item + 4);
      if (frame >= 0x100) {
        glyphs.push_back(frame);
        return;
      }
      if ((u32(item + 36) & 0xFFFFFF) == 0x303030) return;
      if (texts.empty() || f32(item + 16) != text_y) texts.emplace_back();
      text_y = f32(item + 16);
      texts.back() += static_cast<char16_t>(frame);
    };
  }
  void values(uint8_t row3, int16_t selected) {
    put_u8(kSave + 43, row3);
    ctx.r3 = 0x82C09EAC;
    ctx.r4 = kWindow;
    ctx.r5 = static_cast<uint16_t>(selected);
    sub_824D4750(ctx, base);
    drain_items();
  }
  // The presentation block at the unit factors, so that drawn texts keep
  // their colours.
  void layout_block_factors_one() {
    put_f32(0x8340F320 + 16, 1.0f);
    put_f32(0x8340F320 + 20, 1.0f);
    put_f32(0x8340F320 + 24, 1.0f);
    put_f32(0x8340F320 + 28, 1.0f);
  }
  std::vector<std::u16string> texts;
  float text_y = 0;
  std::vector<uint32_t> glyphs;
};

TEST_F(FrontEndValueTextsTest, RowThreeArrowsAndPlayTimeCap) {
  put_wide(kChoiceText, u"x");
  put_wide(0x823BCF10, u"%d:%02d");
  // The play time comes from the cached total while a save is in progress:
  // the cached tick is now, so the total is the cached play time.
  const auto play_time = [&](uint32_t hours, uint32_t minutes) {
    put_u32(0x832BD5DC, 1);
    put_u32(0x83DC9020, (hours * 3600 + minutes * 60) * 1000);
    PPCContext clock = ctx;
    sub_82782080(clock, base);
    put_u32(0x83DC9024, guest::r32(clock.r3));
  };
  play_time(1000, 5);
  put_u16(0x82C09EAC + velra::game::text_messages::kRowSpacing, 30);  // rows apart
  // Row 3 is the list's applied row: its arrows are not faded out.
  put_u16(velra::game::text_messages::kSavedRows, 3);
  struct Case {
    uint8_t value;
    int16_t selected;
    std::vector<uint32_t> glyphs;
  };
  const Case cases[] = {
      {13, 3, {330}}, {99, 3, {329}}, {50, 3, {329, 330}}, {50, 2, {}}, {13, 7, {}}};
  for (const Case& c : cases) {
    texts.clear();
    glyphs.clear();
    calls.clear();
    // Row 3's text is the choice (value - 13) of list 4, whose table holds
    // the texts themselves.
    for (uint32_t i = 0; i < 90; ++i) put_u32(0x821E2528 + 4 * i, 0);
    put_u32(0x821E2528 + 4 * (c.value - 13u), kChoiceText);
    values(c.value, c.selected);
    EXPECT_EQ(glyphs, c.glyphs) << int{c.value} << " " << c.selected;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"x");
    EXPECT_EQ(texts[1], u"999:59");
  }
  play_time(12, 34);
  texts.clear();
  put_u32(0x821E2528 + 4 * 7, kChoiceText);
  values(20, 0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], u"12:34");
}

TEST_F(FrontEndValueTextsTest, PromptPanelByShownList) {
  set_up_drawn_2d_world(base);
  layout_block_factors_one();
  put_f32(0x823EC7BC, 400.0f);  // the panel's size at full size
  put_f32(0x82200B4C, 100.0f);
  put_f32(0x821CE348, 1.0f);  // the title's scale
  put_f32(0x8228A5C0, 0.25f);
  put_u32(0x82E55B08 + 36 * 1434, 0x83E00300);
  put_wide(0x83E00300, u"title");
  put_u32(0x82E55B08 + 36 * 863, 0x83E00340);
  put_u32(0x82E55B08 + 36 * 864, 0x83E00340);
  put_wide(0x83E00340, u"ask");
  put_u32(0x82200B44, 2000);  // the two choices' texts
  put_u32(0x82200B48, 2001);
  put_u32(0x82E55B08 + 36 * 2000, 0x83E00380);
  put_u32(0x82E55B08 + 36 * 2001, 0x83E003C0);
  put_wide(0x83E00380, u"yes");
  put_wide(0x83E003C0, u"no");
  put_f32(0x821CD7D4, 1.0f);
  struct Case {
    uint32_t flow, list;
    float size_before, size_after;
    bool drawn;
    uint32_t title;
    uint8_t choices;
  };
  const Case cases[] = {
      {0, 2, 0.9f, 1.0f, true, 863, 1},  {0, 6, 0.1f, 0.0f, true, 0, 0},
      {0, 5, 0.5f, 0.5f, true, 1434, 0}, {0, 4, 0.5f, 0.5f, true, 864, 1},
      {1, 2, 0.5f, 0.5f, false, 0, 0},   {0, 7, 0.5f, 0.5f, false, 0, 0},
      {0, 1, 0.5f, 0.5f, false, 0, 0},
  };
  for (const Case& c : cases) {
    calls.clear();
    set_up_item_quad_probe_list(base);
    arm_box_template(base);
    put_u32(0x83984F50, c.flow);
    put_f32(0x83984140, c.size_before);
    put_u32(0x82E719AC, 0);
    put_u8(0x83DC89E4, 0);
    ctx.r3 = kWindow;
    ctx.r4 = c.list;
    sub_824D4CC0(ctx, base);
    drain_items();
    EXPECT_EQ(f32(0x83984140), c.size_after) << c.list;
    // A panel of size 0 is handed over but draws nothing.
    EXPECT_EQ(box_template_written(base), c.drawn && c.size_after > 0.0f) << c.list;
    if (c.title != 0) {
      EXPECT_EQ(u32(0x82E719AC), c.title);
    }
    EXPECT_EQ(u8(0x83DC89E4), c.choices);
    if (c.drawn) {
      EXPECT_EQ(drawn_texts(base).size(), c.size_after > 0.0f ? (c.choices ? 3u : 1u) : 0u)
          << c.list;
    }
  }
  set_up_item_quad_probe_list(base);
  put_u32(0x83984F50, 0);
  ctx.r3 = kWindow;
  ctx.r4 = 5;
  sub_824D4CC0(ctx, base);
  EXPECT_EQ(drawn_strings(base), (std::vector<std::u16string>{u"title"}));
}

TEST_F(FrontEndValueTextsTest, OverlayFadesAndLoops) {
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x823E9434, 0.0f);
  // The last frame of a fade-in of length 1 is drawn half faded (a sprite
  // of alpha 0 would not be linked); the overlay is shown from then on.
  put_u32(0x83DC89E0, 1);
  put_u32(0x833BB30C, 1);
  put_f32(0x833BB6B4, 0.5f);
  put_u32(0x833BB724, 1);
  put_u32(0x833BB71C, 31);
  ctx.r3 = kWindow;
  sub_824D4458(ctx, base);
  drain_items();
  EXPECT_EQ(u32(0x833BB724), 2u);
  EXPECT_EQ(u32(0x83DC89E0), 0u);
  EXPECT_EQ(glyphs, (std::vector<uint32_t>{0x00140029, 0x00140028}));
  EXPECT_EQ(u32(0x833BB71C), 0u);
  put_u32(0x833BB724, 3);
  put_u32(0x833BB30C, 2);
  for (uint32_t frame = 0; frame < 3; ++frame) sub_824D4458(ctx, base);
  EXPECT_EQ(u32(0x833BB724), 0u);
  drain_items();
  glyphs.clear();
  sub_824D4458(ctx, base);
  drain_items();
  EXPECT_TRUE(glyphs.empty());
}

}  // namespace
}  // namespace velra::test
