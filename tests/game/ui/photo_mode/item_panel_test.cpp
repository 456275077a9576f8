// The item panel: opening from the item-number word (item 255 named by the
// empty text and taking no preview slot), the item switch that keeps the
// previous item requested, the fade-in with its alpha and the hold of the
// closing message, and the closing message's dialogue state.
#include <vector>

#include "drawn_2d_reader.h"
#include "game_test.h"
#include "item_quad_probe.h"
#include "ppc/unbuilt_routine.h"
#include "ui/photo_mode/item_preview_block.h"

namespace velra::test {
namespace {

namespace pm = velra::game::photo_mode;

// Runs the panel's guest routines on planted memory and reads back what they wrote. open() stores
// the item number and calls the opening routine, which fills the panel and also sets up the
// preview block and the status display; draw() then advances the fade and copies its level to
// both. Each test therefore opens the panel before it draws, switches items or starts the closing
// message. The hold count at +0xB0 stops the fade from advancing.
constexpr uint32_t kPanel = 0x83420380;
constexpr uint32_t kItemNumber = 0x83986D80;
constexpr uint32_t kDefinition = 0x83E20000, kName = 0x83E20100;
constexpr uint32_t kEmpty = 0x822A761C;
constexpr uint32_t kDialogueCallback = 0x82A79640;

class ItemPanelTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    set_up_item_quad_probe_list(base);
    put_f32(0x823E9434, 0.0f);
    // With a top level of 1.0 and a step of 0.25, four draws reach full fade. The alpha factor 300
    // does not fit in a byte, so full fade shows the wrap.
    put_f32(0x82063DE0, 1.0f);
    put_f32(0x82064494, 0.25f);
    put_f32(0x82289470, 300.0f);
    put_f32(0x8219441C, 40.0f);
    put_f32(0x82200230, 60.0f);
    put_f32(0x821CE4CC, 5.0f);
    put_f32(0x823EC144, 7.0f);
    // Items 628 to 690 are named by text 3.
    for (uint32_t id = 628; id <= 690; ++id) put_u32(0x82BEB0F0 + 4 * id, kDefinition);
    // One definition serves all these ids: its word at +28 selects text 3, and text records are 36
    // bytes apart, so items 0 to 62 (id 628 + item) resolve to kName.
    put_u32(kDefinition + 28, 3);
    put_u32(0x82E55B08 + 36 * 3, kName);
    put_u32(0x833BC46C, kDialogueCallback);
    fake(kDialogueCallback, std::function<void(PPCContext&, uint8_t*)>(
                                [this](PPCContext&, uint8_t*) { ++dialogue_callbacks; }));
  }
  void TearDown() override {
    velra::game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  void open(uint32_t item, uint32_t r4) {
    put_u32(kItemNumber, item);
    ctx.r3 = kPanel;
    ctx.r4 = r4;
    sub_824FA0B0(ctx, base);
  }
  void draw() {
    // A new list for each draw keeps earlier draws' commands out of what drawn_2d reads.
    set_up_item_quad_probe_list(base);
    ctx.r3 = kPanel;
    sub_824FA520(ctx, base);
  }
  pm::ItemPreviewBlock& block() { return pm::preview_block(base); }
  float fade() { return f32(kPanel + 0xAC); }
  int dialogue_callbacks = 0;
};

TEST_F(ItemPanelTest, OpeningShowsTheItemOfTheItemNumberWord) {
  struct Case {
    uint32_t item;
    uint32_t name;
    int32_t requested;
    int32_t slot0_state;
    uint32_t values;
  };
  // The requested id is 628 + item, so 30 gives 658. For 255 the sum 883 lies past the last named
  // id, 690, and 794 (no item) is requested instead.
  const Case cases[] = {
      {30, kName, 658, pm::kPreviewLoading, 0x82B5EDA0 + 44 * 4},  // digits 1, 1, 2
      {255, kEmpty, 794, pm::kPreviewFree, 0x82B5EDA0 + 44 * 36},  // no name, no preview slot
      {0, kName, 628, pm::kPreviewLoading, 0x82B5EDA0},
  };
  // The cases reuse one panel without clearing it: item 30 leaves slot 0 loading, yet 255 must
  // find it free, so each opening has to start the slots afresh.
  for (const Case& c : cases) {
    open(c.item, 9);
    EXPECT_EQ(u32(kPanel + 0x98), c.item) << "the word, not r4";
    EXPECT_EQ(u32(kPanel + 0x9C), 0u);
    EXPECT_EQ(u32(kPanel + 0x70), c.name) << c.item;
    EXPECT_EQ(u32(kPanel + 0x94), c.values) << c.item;
    EXPECT_EQ(block().requested[0], c.requested) << c.item;
    EXPECT_EQ(block().requested[1], 794);
    EXPECT_EQ(block().slot_state[0], c.slot0_state) << c.item;
    EXPECT_EQ(block().slot_state[1], pm::kPreviewFree);
    EXPECT_EQ(block().shown, 794);
    EXPECT_EQ(fade(), 0.0f);
    EXPECT_EQ(u32(kPanel + 0xB0), 0u);
  }
  EXPECT_EQ(u32(kPanel + 0x90), 0x8341FA90u);
  EXPECT_EQ(u32(0x8341FA90), 1u) << "status display on template 1";
  EXPECT_EQ(f32(0x8341FA90 + 8), 45.0f) << "panel x + 5";
  EXPECT_EQ(f32(0x8341FA90 + 12), 53.0f) << "panel y - 7";
  EXPECT_EQ(u32(kPanel + 16), 0xB4505050u);
  EXPECT_EQ(bytes(kPanel + 28, 7), (std::vector<uint8_t>{8, 1, 80, 255, 255, 0, 0}));
  EXPECT_EQ(u16(kPanel + 0x6C + 2), 265u);
}

TEST_F(ItemPanelTest, FrameFadesInUntilTheMaximumAndHoldsWhileClosing) {
  open(30, 30);
  ctx.r3 = kPanel;
  ctx.r4 = 31;
  sub_824FA678(ctx, base);
  // Starts with alpha 0 and a recognisable colour: the draws must replace the top byte alone.
  put_u32(kPanel + 0x6C + 16, 0x00123456);
  const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
  for (float f : expected) {
    draw();
    EXPECT_EQ(fade(), f);
    EXPECT_EQ(block().opacity[0], f);
    EXPECT_EQ(block().opacity[1], f);
    EXPECT_EQ(f32(0x8341FA90 + 0x84C), f);
    EXPECT_EQ(f32(0x834202E0 + 0x84), f);
  }
  // 1.0 x 300: the low eight bits of 300.
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(u8(kPanel + 36 * k + 31), 44) << k;
  EXPECT_EQ(u32(kPanel + 0x6C + 16), 0x2C123456u);
  EXPECT_EQ(block().requested[0], 659) << "item 31 now";
  EXPECT_EQ(block().requested[1], 658) << "item 30 before";
  std::vector<Drawn2D> callbacks;
  // Kind 3 entries carry a routine at +4 and its argument at +8, here the address of the panel's
  // item word.
  for (const Drawn2D& d : drawn_2d(base))
    if (d.kind == 3) callbacks.push_back(d);
  ASSERT_EQ(callbacks.size(), 1u);
  EXPECT_EQ(callbacks[0].layer, 6u);
  EXPECT_EQ(u32(callbacks[0].at + 4), 0x824FA4B8u);
  EXPECT_EQ(u32(callbacks[0].at + 8), kPanel + 0x98);

  put_f32(kPanel + 0xAC, 0.5f);  // the screen lowers it while the message holds
  ctx.r3 = kPanel;
  sub_824FA718(ctx, base);
  EXPECT_EQ(u32(kPanel + 0xB0), 10u);
  draw();
  // The hold count is set, so the draw leaves the level alone; a normal step would have given
  // 0.75.
  EXPECT_EQ(fade(), 0.5f);
}

TEST_F(ItemPanelTest, ClosingMessageClosesAnOpenDialogueAndHoldsTenFrames) {
  open(30, 30);
  // State 1 is an open dialogue; closing it must run the callback planted in SetUp exactly once.
  put_u32(0x833BC450, 1);
  put_u32(kPanel + 0xB0, 0);
  ctx.r3 = kPanel;
  sub_824FA718(ctx, base);
  EXPECT_GE(u32(0x833BC450), 4u) << "closing (the dialogue update may move it on)";
  EXPECT_EQ(dialogue_callbacks, 1);
  EXPECT_EQ(u16(0x833BC45E), 8u);
  EXPECT_EQ(u32(kPanel + 0xB0), 10u);
}

}  // namespace
}  // namespace velra::test
