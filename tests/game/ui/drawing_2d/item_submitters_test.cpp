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
  std::map<uint32_t, int> calls;
  uint32_t built_item = 0;     // r4 of the last build
  uint32_t built_kind = 0;     // r6 of the last build
  uint32_t transformed_x = 0;  // x of the item the presentation copy was made from
  uint32_t transformed_colour = 0;

  void SetUp() override {
    Draw2DListFixture::SetUp();
    // The item quad builder: writes kind and size, answers 1 unless every
    // alpha is 0 (the first colour's alpha is enough here).
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t* b) {
      ++calls[address];
      if (address == 0x824E32F8) {
        transformed_x = guest::load_u32(b, static_cast<uint32_t>(c.r4) + 12);
        transformed_colour = guest::load_u32(b, static_cast<uint32_t>(c.r4) + 36);
        // The transform stands in as a plain copy.
        guest::copy_guest(b, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4), 52);
      }
      if (address != 0x824E3548) return;
      const auto command = static_cast<uint32_t>(c.r3);
      const auto item = static_cast<uint32_t>(c.r4);
      built_item = item;
      built_kind = static_cast<uint32_t>(c.r6);
      uint32_t size = 44 + 16 * guest::load_u8(b, kClipCount);
      if (guest::load_u8(b, item + 23) & 0x20) size += 12;
      guest::store_u8(b, command, static_cast<uint8_t>(c.r6));
      guest::store_u16(b, command + 2, static_cast<uint16_t>(size));
      c.r3 = (guest::load_u32(b, item + 36) >> 24) != 0 ? 1 : 0;
    });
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
  EXPECT_EQ(built_kind, 17u);
  EXPECT_EQ(layer_of(kArea), 3);

  ui_list().next_command = 0;
  EXPECT_EQ(submit(), 0u);
  EXPECT_EQ(calls[0x824E3548], 2);  // the unset list is refused before building
}

TEST_F(ItemSubmitterTest, PresentedItemNeedsItsFlagAndItsLayerSumWraps) {
  item(0x00);
  EXPECT_EQ(presented(), 0u);
  EXPECT_EQ(calls[0x824E32F8], 0);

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
    EXPECT_NE(built_item, kItem);  // the transformed copy is built, not the item
    EXPECT_EQ(layer_of(at), k.want) << int(k.offset) << "+" << int(k.layer);
  }
  block.own_layers = 0;
  block.layer = 0;
}

TEST_F(ItemSubmitterTest, DropShadowSubmitsADarkMovedCopyAndRestoresTheItem) {
  put_f32(0x821CE5A0, 1.5f);
  item(0x08, 0, 0x80AABBCC);
  std::vector<uint8_t> before(40);
  std::memcpy(before.data(), base + kItem, 40);
  ctx.r3 = kItem;
  sub_824DF2D0(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  uint32_t x_bits = 0;
  const float moved_x = 103.0f;  // 100 + 2 x 1.5
  std::memcpy(&x_bits, &moved_x, 4);
  EXPECT_EQ(transformed_x, x_bits);
  EXPECT_EQ(transformed_colour, 0x80303030u);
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
  uint32_t seen_frame = 0;
  float seen_x = 0, seen_y = 0;
  auto builder = game::set_unbuilt_observer({});
  game::set_unbuilt_observer([&](uint32_t address, PPCContext& c, uint8_t* b) {
    if (address == 0x824E3548) {
      const auto it = static_cast<uint32_t>(c.r4);
      seen_frame = guest::load_u32(b, it + 4);
      seen_x = guest::load_f32(b, it + 12);
      seen_y = guest::load_f32(b, it + 16);
    }
    builder(address, c, b);
  });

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
  EXPECT_EQ(seen_frame, 0x00050006u);
  EXPECT_EQ(seen_x, 108.0f);  // 100 + 4 x 2
  EXPECT_EQ(seen_y, 44.0f);   // 50 - 2 x 3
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
