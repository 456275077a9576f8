// The dialogue window's rectangle, frame drawing and speaker plates.
#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/text_messages/dialogue.h"

namespace velra::test {
namespace {

namespace ut = velra::game::ui_text;
namespace ui = velra::game::ui;

// The window and plate routines are run against hand-set guest state, and their output is read
// back in two ways. Frame boxes come from the drawn 2D list, while speaker plates are gathered as
// item quads through the probe into plates.
class DialogueFrameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, 0.0f);
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x820BD90C, 0.5f);
    put_f32(0x82064494, 1.0f);
    put_f32(0x821CE7D4, 1.0f);
    put_f32(0x821CE610, 0.0f);
    put_f32(0x821CE4A4, 10.0f);
    put_f32(0x82064468, 1.0f);
    put_u32(0x83DC8680, 1280);
    sub_824D88E0(ctx, base);
    // Set after the reset call above, so that the tests work with a known full height of 40
    // whatever the reset leaves there.
    ds().height = 40;
    set_up_item_quad_probe_list(base);
    // Each call of an unbuilt routine collects the quads written so far. Quads written after the
    // last such call stay pending, which is why the tests also call drain_items themselves before
    // they look at plates.
    game::set_unbuilt_observer([this](uint32_t, PPCContext&, uint8_t*) { drain_items(); });
    // Sprite cells name their own frame numbers.
    for (uint32_t k = 0; k < 9; ++k) put_u32(0x82BFC800 + 4 * k, k);
  }
  // The plates' item quads written since the last call.
  void drain_items() {
    probe.drain(base, [this](uint32_t, PPCContext& c) {
      // r3 points at the submitted item. The speaker is the low byte of the word at +4, the alpha
      // is the byte at +36 and the layer is the byte at +20.
      const uint32_t p = guest::r32(c.r3);
      plates.push_back({static_cast<uint8_t>(u32(p + 4)), u8(p + 36), u8(p + 20)});
    });
  }
  ItemSubmitProbe probe;
  void TearDown() override {
    // The observer holds a pointer to this fixture, so it must be removed before the fixture goes
    // away.
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  ut::DialogueStack& ds() { return ut::dialogue_stack(base); }
  void draw() {
    ctx.r3 = ut::kDialogueStack + 2264;
    ctx.r4 = ut::kDialogueStack;
    sub_824D9B08(ctx, base);
  }
  std::vector<std::pair<float, uint32_t>> quads;
  struct Plate {
    uint8_t speaker, alpha, layer;
  };
  std::vector<Plate> plates;
};

// With an open scale of 0.5 the height shrinks but the width stays at its full 1044. The result is
// four floats in the order right edge, y, width and height.
TEST_F(DialogueFrameTest, RectangleGrowsWithTheOpenScale) {
  put_f32(0x82064494, 2.0f);
  put_f32(0x821CE7D4, 0.5f);
  put_f32(0x821CE610, 1.0f);
  ctx.r3 = ut::kDialogueStack;
  ctx.r4 = 0x83E00000;
  ctx.f1 = 0.5;
  sub_824D8818(ctx, base);
  EXPECT_EQ(f32(0x83E00000), static_cast<float>(ds().right.get()));
  EXPECT_EQ(f32(0x83E00004), 525.0f + 20.0f);
  EXPECT_EQ(f32(0x83E00008), 1044.0f);
  EXPECT_EQ(f32(0x83E0000C), 22.0f);  // 2 x (0.5 x 40 x 0.5 + 1)
}

TEST_F(DialogueFrameTest, FrameIsDrawnOnlyAboveTheMinimumHeight) {
  set_up_drawn_2d_world(base);
  set_up_drawn_box_styles(base);
  put_f32(0x82003290, 1.0f / 255);  // factor bytes 255: the colours as they are
  ds().window.state = ui::kWindowOpening;
  // Counter 0 of 10 is the very start of the opening, so the box has no height and nothing may
  // reach the draw list. Switching to the open state gives the full height without touching the
  // counter.
  ds().window.counter = 0;
  ds().window.frames = 10;
  put_f32(0x82BF6DE0, 0.0f);
  put_f32(0x82BF6DE4, 1.0f);
  draw();  // scale 0: height 0
  EXPECT_TRUE(drawn_boxes(base).empty());
  ds().window.state = ui::kWindowOpen;
  draw();
  const auto quads = drawn_boxes(base);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].height, 40.0f);
  EXPECT_EQ(quads[0].colour, 0xB4505050u);
  EXPECT_EQ(ctx.r3, 1u);
}

// The first draw uses the counter as it was set, 1 of 2, which gives 1044 - 140 x 1/2 = 974. The
// second reaches 904 and the third shows that the slide stops there. The text's left edge follows
// the width.
TEST_F(DialogueFrameTest, WidthSlidesToItsTarget) {
  ds().slide_from = 1044;
  ds().slide_to = 904;
  ds().slide_counter = 1;
  ds().slide_length = 2;
  ds().window.state = ui::kWindowOpen;
  draw();
  EXPECT_EQ(ds().width.get(), 974);
  draw();
  EXPECT_EQ(ds().width.get(), 904);
  draw();
  EXPECT_EQ(ds().width.get(), 904);
  EXPECT_EQ(ds().text_x.get(), ds().right.get() - 904);
}

TEST_F(DialogueFrameTest, NewSpeakerPlateFadesInOverThePrevious) {
  ds().window.state = ui::kWindowOpen;
  ctx.r3 = ut::kDialogueStack;
  ctx.r4 = 1;
  sub_824D9D48(ctx, base);
  sub_824D90F8(ctx, base);  // counter 1 of 8
  drain_items();
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates[0].speaker, 1);
  EXPECT_EQ(plates[0].layer, 2);
  EXPECT_EQ(plates[0].alpha, 32);  // 255 / 8 rounded
  ctx.r4 = 4;
  sub_824D9D48(ctx, base);
  plates.clear();
  for (int i = 0; i < 7; ++i) sub_824D90F8(ctx, base);
  // Pending quads of counters 1 to 7 must be drained before the list is cleared, or they would
  // turn up in the next drain and be counted with the eighth draw.
  drain_items();
  plates.clear();
  sub_824D90F8(ctx, base);  // counter 8 of 8: the new plate alone
  drain_items();
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates[0].speaker, 4);
  EXPECT_EQ(plates[0].alpha, 255);
  // A closed window draws no plates.
  plates.clear();
  ds().window.state = ui::kWindowClosed;
  sub_824D90F8(ctx, base);
  drain_items();
  EXPECT_TRUE(plates.empty());
}

}  // namespace
}  // namespace velra::test
