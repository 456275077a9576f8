// Item, callback and icon submitters: room tests, layers, the builder's
// "nothing to draw" answer and the items they must leave untouched.
#include <map>

#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kItem = 0x83E00000;
constexpr uint32_t kIconIndexes = 0x82BF6E30;
constexpr uint32_t kIconEntries = 0x82BF6DF0;

class ItemSubmitterTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    // Unit screen factors and a presentation block that changes nothing, so
    // that the item quads written keep the items' positions and colours.
    for (uint32_t i = 0; i < 4; ++i) put_f32(kVirtualFactorX + 4 * i, 1.0f);
    auto& block = layout_frame(base);
    block.colour_factor = 1.0f;
    block.alpha_factor = 1.0f;
    block.scale_x = 1.0f;
    block.scale_y = 1.0f;
  }
  const Draw2DItemQuadCommand& quad_at(uint32_t at) const {
    return guest::at<Draw2DItemQuadCommand>(base, at);
  }
  void item(uint8_t flags23, uint8_t layer = 0, uint32_t colour = 0xFF102030) {
    put_u32(kItem + 4, 0x00010002);
    put_f32(kItem + 12, 100.0f);
    put_f32(kItem + 16, 50.0f);
    put_u8(kItem + 20, layer);
    put_u8(kItem + 23, flags23);
    put_f32(kItem + 24, 2.0f);
    put_f32(kItem + 28, 3.0f);
    put_u32(kItem + 36, colour);
  }
  uint32_t submit(uint32_t kind = 16) {
    ctx.r3 = kItem;
    ctx.r4 = 0;
    ctx.r5 = kind;
    ctx.r6 = 0;
    sub_824DF090(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
  uint32_t presented() {
    ctx.r3 = kItem;
    sub_824DF1C8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(ItemSubmitterTest, RoomCountsInsetBlocksAndCornerColours) {
  struct Case {
    uint8_t insets, flags;
    uint32_t need;
  } cases[] = {{0, 0x00, 44}, {0, 0x20, 56}, {1, 0x00, 60}, {2, 0x20, 88}};
  for (const Case& k : cases) {
    put_u8(kClipCount, k.insets);
    // Exactly one byte short: refused, nothing linked.
    set_up_list(16, 64, k.need - 1);
    item(k.flags);
    EXPECT_EQ(submit(), 0u) << k.need;
    EXPECT_EQ(ui_list().next_command.get(), kArea);
    // Exactly enough: linked, the command pointer moves by the command's size.
    set_up_list(16, 64, k.need);
    EXPECT_EQ(submit(), 1u) << k.need;
    EXPECT_EQ(ui_list().next_command.get(), kArea + k.need);
    EXPECT_EQ(layer_commands(0), (std::vector<uint32_t>{kArea}));
  }
  put_u8(kClipCount, 0);
  // A one-colour item still fits where the four-colour one is 12 bytes short.
  set_up_list(16, 64, 44);
  item(0x20);
  EXPECT_EQ(submit(), 0u);
  item(0x00);
  EXPECT_EQ(submit(), 1u);
}

TEST_F(ItemSubmitterTest, NothingVisibleIsOneWithoutALinkAndUnsetListIsZero) {
  item(0, 3, 0x00FFFFFF);
  EXPECT_EQ(submit(), 1u);
  EXPECT_EQ(ui_list().next_command.get(), kArea);
  EXPECT_EQ(layer_of(kArea), -1);

  item(0, 3);
  EXPECT_EQ(submit(17), 1u);
  EXPECT_EQ(quad_at(kArea).head.kind, 17u);
  EXPECT_EQ(layer_of(kArea), 3);

  // The unset list is refused before building: nothing is written at 0.
  ui_list().next_command = 0;
  EXPECT_EQ(submit(), 0u);
  EXPECT_EQ(bytes(0, 64), std::vector<uint8_t>(64, 0));
}

TEST_F(ItemSubmitterTest, PresentedItemNeedsItsFlagAndItsLayerSumWraps) {
  item(0x00);
  EXPECT_EQ(presented(), 0u);
  EXPECT_EQ(ui_list().next_command.get(), kArea);

  auto& block = layout_frame(base);
  struct Case {
    uint8_t own, offset, layer;
    int want;
  } cases[] = {
      {0, 4, 3, 7},      // offset applied
      {1, 4, 3, 3},      // the block keeps the items' own layers
      {0, 130, 3, 0},    // 133 is negative as a byte: layer 0
      {0, 250, 10, 4},   // 260 wraps to 4
      {0, 200, 100, 15}  // 300 wraps to 44: the top layer
  };
  for (const Case& k : cases) {
    block.own_layers = k.own;
    block.layer = k.offset;
    const uint32_t at = ui_list().next_command;
    item(0x08, k.layer);
    EXPECT_EQ(presented(), 1u);
    EXPECT_EQ(layer_of(at), k.want) << int(k.offset) << "+" << int(k.layer);
  }
  block.own_layers = 0;
  block.layer = 0;
  // The transformed copy is built, not the item: the block's scale reaches
  // the quad, the item keeps its own.
  put_u32(kSpriteBanks + 4, 0x83E01000);
  put_u16(0x83E01000 + 24 + 4, 10);  // frame 2 of bank 1 is 10 wide
  block.scale_x = 3.0f;
  const uint32_t at = ui_list().next_command;
  item(0x08);
  EXPECT_EQ(presented(), 1u);
  EXPECT_EQ(quad_at(at).width, 60.0f);  // 10 x 2 x 3
  EXPECT_EQ(f32(kItem + 24), 2.0f);
  block.scale_x = 1.0f;
}

TEST_F(ItemSubmitterTest, DropShadowSubmitsADarkMovedCopyAndRestoresTheItem) {
  put_f32(0x821CE5A0, 1.5f);
  item(0x08, 0, 0x80AABBCC);
  std::vector<uint8_t> before(40);
  std::memcpy(before.data(), base + kItem, 40);
  ctx.r3 = kItem;
  sub_824DF2D0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(quad_at(kArea).x, 103.0f);  // 100 + 2 x 1.5
  EXPECT_EQ(quad_at(kArea).colour[0], 0x80303030u);
  EXPECT_EQ(std::memcmp(before.data(), base + kItem, 40), 0);

  // Refused (no flag 0x08): the item is restored just the same.
  item(0x00, 0, 0x80AABBCC);
  std::memcpy(before.data(), base + kItem, 40);
  ctx.r3 = kItem;
  sub_824DF2D0(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(std::memcmp(before.data(), base + kItem, 40), 0);
}

TEST_F(ItemSubmitterTest, IconGlyphTakesItsEntryAndRestoresTheItem) {
  // Code 232 -> entry 3 {frame 0x00050006, dx 4, dy -2}; code 233 -> entry 1
  // without a frame.
  put_u32(kIconIndexes + 4, 3);
  put_u32(kIconIndexes + 8, 1);
  put_u32(kIconEntries + 48, 0x00050006);
  put_f32(kIconEntries + 52, 4.0f);
  put_f32(kIconEntries + 56, -2.0f);
  put_u32(kIconEntries + 16, 0xFFFFFFFF);

  auto icon = [&](uint32_t code, uint8_t flags, uint32_t at_once) {
    item(flags, 2);
    put_u32(kItem + 4, code);
    ctx.r3 = kItem;
    ctx.r4 = at_once;
    sub_824E0810(ctx, base);
    EXPECT_EQ(u32(kItem + 4), code);
    EXPECT_EQ(f32(kItem + 12), 100.0f);
    EXPECT_EQ(f32(kItem + 16), 50.0f);
    return static_cast<uint32_t>(ctx.r3);
  };
  EXPECT_EQ(icon(232, 0, 0), 1u);
  EXPECT_EQ(quad_at(kArea).frame.get(), 0x00050006u);
  EXPECT_EQ(quad_at(kArea).x, 108.0f);  // 100 + 4 x 2
  EXPECT_EQ(quad_at(kArea).y, 44.0f);   // 50 - 2 x 3
  EXPECT_EQ(layer_of(kArea), 2);

  const uint32_t next = ui_list().next_command;
  EXPECT_EQ(icon(233, 0, 0), 1u);     // no frame: nothing drawn
  EXPECT_EQ(icon(232, 0x10, 0), 0u);  // hidden, queued
  EXPECT_EQ(ui_list().next_command.get(), next);
  EXPECT_EQ(icon(232, 0x10, 1), 1u);  // hidden, at once: the draw skips it
  EXPECT_EQ(ui_list().next_command.get(), next);
}

TEST_F(ItemSubmitterTest, CallbackCommandIsATwelveByteKindThree) {
  put_u8(kArea + 1, 0xF6);
  ctx.r3 = 0x82001234;
  ctx.r4 = 0xCAFEF00D;
  ctx.r5 = 200;  // negative as a byte: layer 0
  sub_824DF150(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  EXPECT_EQ(u32(kArea), 0x0306000Cu);  // the high flag nibble cleared
  EXPECT_EQ(u32(kArea + 4), 0x82001234u);
  EXPECT_EQ(u32(kArea + 8), 0xCAFEF00Du);
  EXPECT_EQ(layer_of(kArea), 0);

  set_up_list(16, 64, 11);
  sub_824DF150(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
  set_up_list(16, 0, 12);  // no link nodes: the append refuses
  sub_824DF150(ctx, base);
  EXPECT_EQ(ctx.r3, 0u);
}

}  // namespace
}  // namespace velra::test
