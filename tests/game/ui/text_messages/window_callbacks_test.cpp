// Small window callbacks of the text layer: flags, the pulsing element page,
// the language sprite page, the animated sprite window, the value text and
// the two window openers.
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/drawing_2d/layout_walk_probe.h"
#include "ui/window_manager/window_manager.h"

namespace velra::test {
namespace {

namespace ui = velra::game::ui;

class TextWindowCallbacksTest : public GameTest {
 protected:
  ItemSubmitProbe probe;
  static constexpr uint32_t kWindow = 0x83E00000;  // a window record of the test
  static constexpr uint32_t kArgument = 0x83E00100;
  static constexpr uint32_t kAlphaFactor = 0x8340F334;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82289470, 255.0f);
    set_up_item_quad_probe_list(base);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      drain_items();
      record(address, c, b);
    });
  }
  // Logs the item submits of the commands written since the last call.
  void drain_items() {
    probe.drain(base, [this](uint32_t address, PPCContext& c) { record(address, c, base); });
  }
  void record(uint32_t address, PPCContext& c, uint8_t* b) {
    switch (address) {
      case 0x824E40C0:
        elements.push_back({guest::r32(c.r3), guest::load_f32(b, kAlphaFactor)});
        break;
      case 0x824DF090:
      case 0x824DF1C8: handles.push_back(guest::load_u32(b, guest::r32(c.r3) + 4)); break;
      case 0x824DF368: {
        const uint32_t e = guest::r32(c.r3);
        texts.push_back({guest::load_u8(b, e + 20), guest::load_u32(b, e + 16)});
        break;
      }
      default: break;
    }
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void call(void (*fn)(PPCContext&, uint8_t*), float progress) {
    put_f32(kWindow + 16, progress);
    ctx.r3 = kWindow;
    ctx.r4 = kArgument;
    fn(ctx, base);
    drain_items();
  }
  std::vector<std::pair<uint32_t, float>> elements;
  std::vector<uint32_t> handles;
  std::vector<std::pair<uint8_t, uint32_t>> texts;
};

TEST_F(TextWindowCallbacksTest, FlagCallbacksWriteTheirByteAndReturnOne) {
  struct Case {
    void (*fn)(PPCContext&, uint8_t*);
    uint32_t address;
    uint8_t value;
  };
  const Case cases[] = {{sub_824D6A40, 0x833BB761, 1},
                        {sub_824D6A58, 0x833BB761, 0},
                        {sub_824D6A70, kArgument + 9, 1},
                        {sub_824D6AF0, kArgument + 9, 0}};
  for (const auto& c : cases) {
    put_u8(c.address, 0x77);
    call(c.fn, 0.0f);
    EXPECT_EQ(u8(c.address), c.value);
    EXPECT_EQ(ctx.r3, 1u);
  }
}

TEST_F(TextWindowCallbacksTest, PulsingPageWaitsForTheFullyOpenWindow) {
  // The page's three layout trees report to the observer when they are drawn.
  watch_layout(base, 0x000D0003, 0);
  watch_layout(base, 0x000D0001, 1);
  watch_layout(base, 0x000D0002, 2);
  // The pulse wave (255 at frame 0, 80 at frame 45) without its final shaping.
  put_f32(0x821CE7D4, 1.0f);
  put_f32(0x821CE610, 0.0f);
  put_f32(0x82064494, 1.0f);
  put_u32(kArgument + 4, 45);
  call(sub_824D6B00, 0.5f);
  ASSERT_EQ(elements.size(), 3u);
  for (const auto& e : elements) EXPECT_EQ(e.second, 0.5f);
  EXPECT_EQ(elements[0].first, 0x000D0003u);
  EXPECT_EQ(u32(kArgument + 4), 45u);  // no pulse step before the window is fully open

  elements.clear();
  put_f32(0x82003290, 0.005f);
  call(sub_824D6B00, 1.0f);
  EXPECT_EQ(u32(kArgument + 4), 46u);
  // The wave is taken at the counted frame 45: its value 80.
  const float t = guest::fma(-80.0f, 0.005f, 1.0f);
  const float fade = guest::fma(-t, t, 1.0f);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].second, 1.0f);
  EXPECT_EQ(elements[1].first, 0x000D0001u);
  EXPECT_EQ(elements[1].second, fade);
  EXPECT_EQ(elements[2].first, 0x000D0002u);
  EXPECT_EQ(elements[2].second, fade);
}

TEST_F(TextWindowCallbacksTest, LanguageSpriteUsesGlyphOneOnlyForLanguageZero) {
  put_u32(0x82E95C64, 0x83E00200);
  put_u8(0x82E6E200 + 23, 0x08);  // the two sprite templates are presented items
  put_u8(0x82E6E1D8 + 23, 0x08);
  put_u32(0x82E6E200 + 36, 0xFF000000);  // opaque, so that both are linked
  put_u32(0x82E6E1D8 + 36, 0xFF000000);
  for (uint8_t language = 0; language < 9; ++language) {
    handles.clear();
    put_u8(0x83E00200 + 4, language);
    call(sub_824D6D38, 1.0f);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0], 0x000C0000u);
    EXPECT_EQ(handles[1], language == 0 ? 0x000C0001u : 0x000C0002u);
  }
}

TEST_F(TextWindowCallbacksTest, AnimatedSpriteAdvancesOneGlyphPerCallAndWraps) {
  call(sub_824D6F18, 0.0f);
  std::vector<uint32_t> glyphs;
  for (int i = 0; i < 33; ++i) {
    handles.clear();
    call(sub_824D6F38, 1.0f);
    ASSERT_EQ(handles.size(), 2u);
    EXPECT_EQ(handles[0], 0x00120079u);
    glyphs.push_back(handles[1] & 0xFFFF);
  }
  EXPECT_EQ(glyphs.front(), 90u);
  EXPECT_EQ(glyphs[30], 120u);
  EXPECT_EQ(glyphs[31], 89u);
  EXPECT_EQ(glyphs[32], 90u);
  // A negative delay holds the frame.
  put_u16(0x83984144, static_cast<uint16_t>(-5));
  const uint16_t held = u16(0x83984148);
  call(sub_824D6F38, 1.0f);
  EXPECT_EQ(u16(0x83984148), held);
}

TEST_F(TextWindowCallbacksTest, ValueTextDrawsRightAlignedAndNothingWithoutText) {
  set_up_drawn_2d_world(base);
  // Stands in for the text element set-up: text, position, layer, shown.
  game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
    if (address != 0x82432818) return;
    const uint32_t e = guest::r32(c.r3);
    guest::store_u32(b, e + 4, guest::r32(c.r4));
    guest::store_f32(b, e + 8, static_cast<float>(static_cast<int64_t>(c.r6)));
    guest::store_f32(b, e + 12, static_cast<float>(static_cast<int64_t>(c.r7)));
    guest::store_u8(b, e + 21, static_cast<uint8_t>(c.r8));
    guest::store_u8(b, e + 22, 0);
    guest::store_u8(b, e + 23, 0x10);
  });
  ctx.r3 = 0;
  ctx.f1 = 1.0;
  sub_824D6978(ctx, base);
  EXPECT_TRUE(drawn_2d(base).empty());
  put_u16(0x83E00300, 'A');
  ctx.r3 = 0x83E00300;
  ctx.r4 = 100;
  ctx.r5 = 50;
  ctx.r6 = 2;
  ctx.f1 = 0.5;
  sub_824D6978(ctx, base);
  const auto drawn = drawn_texts(base);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, u"A");
  EXPECT_EQ(drawn[0].colour, 0x7FFFFFFFu);
  EXPECT_EQ(drawn[0].layer, 2u);
  // Alignment 0x90: the right edge at x, centred on y (one line of 16).
  EXPECT_EQ(drawn[0].x + 8 * drawn[0].scale, 100.0f);
  EXPECT_EQ(drawn[0].y, 50.0f - 8 * drawn[0].scale);
}

class TextWindowOpenersTest : public GameTest {
 protected:
  static constexpr uint32_t kId = 20;
  void bind(uint32_t slot, uint32_t state) {
    put_u8(ui::kSlotMap + slot, kId);
    put_u32(ui::window_address(kId), state);
  }
  uint32_t state() { return u32(ui::window_address(kId)); }
};

TEST_F(TextWindowOpenersTest, SlotOneOpensUnlessWaitingOpeningOrOpen) {
  for (uint32_t s : {0u, 1u, 2u}) {
    bind(1, s);
    sub_824D6BC8(ctx, base);
    EXPECT_EQ(state(), s);
  }
  bind(1, ui::kWindowClosed);
  sub_824D6BC8(ctx, base);
  EXPECT_EQ(state(), ui::kWindowOpening);
  EXPECT_EQ(u16(ui::window_address(kId) + 14), 30u);
  EXPECT_EQ(ctx.r3, 1u);
}

TEST_F(TextWindowOpenersTest, SlotThirteenOpensOnlyIfClosedThenAlways) {
  bind(13, ui::kWindowOpen);
  sub_824D6E68(ctx, base);
  EXPECT_EQ(state(), ui::kWindowOpen);
  EXPECT_EQ(u8(0x83983F22), 1u);
  sub_824D6E68(ctx, base);
  EXPECT_EQ(state(), ui::kWindowOpening);
  // With only the second flag, an open window stays, any other opens.
  put_u8(0x83983F22, 0);
  put_u8(0x83983F23, 1);
  bind(13, ui::kWindowOpen);
  sub_824D6E68(ctx, base);
  EXPECT_EQ(state(), ui::kWindowOpen);
  put_u8(0x83983F22, 0);
  bind(13, ui::kWindowClosing);
  sub_824D6E68(ctx, base);
  EXPECT_EQ(state(), ui::kWindowOpening);
}

}  // namespace
}  // namespace velra::test
