// Rectangle elements as draw-list commands: bodies, headers, scales, layers
// and the room check.
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

constexpr uint32_t kElement = 0x83E00000;

class RectangleCommandTest : public Draw2DListFixture {
 protected:
  void element(uint16_t kind, uint8_t flags22, uint8_t flags23 = 0, uint8_t layer = 0) {
    put_u16(kElement + 2, kind);
    put_f32(kElement + 4, 10.0f);
    put_f32(kElement + 8, 20.0f);
    put_f32(kElement + 12, 100.0f);
    put_f32(kElement + 16, 50.0f);
    put_u8(kElement + 20, layer);
    put_u8(kElement + 22, flags22);
    put_u8(kElement + 23, flags23);
    put_u32(kElement + 24, 0x80402010);
    put_u32(kElement + 28, 0xFF000000);
    put_u32(kElement + 32, 0x40FFFFFF);
    put_u32(kElement + 36, 0x02040608);
  }
  uint32_t draw(uint16_t kind) {
    ctx.r3 = kElement;
    if (kind == 0x105) sub_824C4978(ctx, base);
    if (kind == 0x106) sub_824DCF60(ctx, base);
    if (kind == 0x107) sub_824DD1C8(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(RectangleCommandTest, FourColourRectangleWritesAScaledTypeEightCommand) {
  auto& frame = layout_frame(base);
  frame.colour_factor = 0.5f;
  frame.alpha_factor = 0.25f;
  frame.scale_x = 2.0f;
  auto& screen = virtual_screen(base);
  screen.base_scale_x = 2.0f;
  screen.current_scale_y = 3.0f;
  element(0x106, 0x20 | (3 << 1), 0x80);
  EXPECT_EQ(draw(0x106), 1u);
  EXPECT_EQ(u32(kArea), 0x08040028u);  // type 8, bit 18, length 40, bit 17 clear
  EXPECT_EQ(f32(kArea + 4), 20.0f);    // x times the base scale
  EXPECT_EQ(f32(kArea + 8), 20.0f);
  EXPECT_EQ(f32(kArea + 12), 200.0f);  // width x frame scale x current scale
  EXPECT_EQ(f32(kArea + 16), 150.0f);
  EXPECT_EQ(u32(kArea + 20), 3u);
  EXPECT_EQ(u32(kArea + 24), 0x20201008u);
  EXPECT_EQ(u32(kArea + 28), 0x3F000000u);
  EXPECT_EQ(u32(kArea + 32), 0x107F7F7Fu);
  EXPECT_EQ(u32(kArea + 36), 0x00020304u);
  EXPECT_EQ(layer_commands(0), (std::vector<uint32_t>{kArea}));
  EXPECT_EQ(frame.right.get(), 0.0f);  // the edges follow the (empty) frame
}

TEST_F(RectangleCommandTest, PlainAndEdgedRectanglesHaveTheirOwnTypesAndTails) {
  element(0x105, 0x20 | 0x01 | (5 << 1));
  EXPECT_EQ(draw(0x105), 1u);
  EXPECT_EQ(u32(kArea), 0x0702001Cu);
  EXPECT_EQ(u32(kArea + 20), 5u);
  EXPECT_EQ(ui_list().next_command.get(), kArea + 28);

  element(0x107, 0x20 | (5 << 1));
  put_u16(kElement + 28, 4);
  put_u16(kElement + 30, 0xBEEF);
  put_u32(kArea + 28 + 20, 0xDDDDDDDD);
  EXPECT_EQ(draw(0x107), 1u);
  const uint32_t c = kArea + 28;
  EXPECT_EQ(u32(c), 0x05000020u);
  EXPECT_EQ(u32(c + 20), 0u);  // no blend preset: a defined 0
  EXPECT_EQ(u16(c + 28), 4u);
  EXPECT_EQ(u16(c + 30), 0xBEEFu);
}

TEST_F(RectangleCommandTest, FixedEdgesKeepTwiceTheEdgeUnscaled) {
  auto& frame = layout_frame(base);
  frame.scale_x = 0.5f;
  frame.scale_y = 0.5f;
  struct Case {
    uint8_t flags;
    float width, height;
  } cases[] = {{0x20 | 0x40, 54.0f, 29.0f}, {0x20, 50.0f, 25.0f}};
  for (const Case& k : cases) {
    set_up_list(16, 64, 0x1000);
    element(0x107, k.flags);
    put_u16(kElement + 28, 4);
    draw(0x107);
    EXPECT_EQ(f32(kArea + 12), k.width);
    EXPECT_EQ(f32(kArea + 16), k.height);
  }
}

TEST_F(RectangleCommandTest, LayerIsTheFrameOffsetPlusTheElementsUnlessOwnLayers) {
  auto& frame = layout_frame(base);
  struct Case {
    uint8_t own, offset, layer;
    int want;
  } cases[] = {{1, 10, 3, 3}, {0, 10, 3, 13}, {0, 250, 3, 0}};  // 253 is -3: layer 0
  for (const Case& k : cases) {
    frame.own_layers = k.own;
    frame.layer = k.offset;
    const uint32_t at = ui_list().next_command;
    element(0x105, 0x20, 0, k.layer);
    draw(0x105);
    EXPECT_EQ(layer_of(at), k.want);
  }
}

TEST_F(RectangleCommandTest, RoomEndsExactlyAtTheAreaEndAndInvisibleNeedsNone) {
  for (uint16_t kind : {0x105, 0x106, 0x107}) {
    const uint32_t length = kind == 0x105 ? 28 : kind == 0x106 ? 40 : 32;
    set_up_list(16, 64, length);
    element(kind, 0x20);
    EXPECT_EQ(draw(kind), 1u) << kind;
    EXPECT_EQ(draw(kind), 0u) << kind;  // the area is used up
    EXPECT_EQ(ui_list().next_command.get(), kArea + length);

    // Invisible: 1, nothing written, not even the frame's edges.
    layout_frame(base).width = 7.0f;
    element(kind, 0x00);
    EXPECT_EQ(draw(kind), 1u);
    EXPECT_EQ(layout_frame(base).right.get(), 0.0f);
    layout_frame(base).width = 0.0f;
  }
  ui_list().next_command = 0;  // not set up
  element(0x106, 0x20);
  EXPECT_EQ(draw(0x106), 0u);
}

// The element submit: the same three commands by type, placed directly or
// through the layout frame.
TEST_F(RectangleCommandTest, ElementSubmitPlacesDirectlyOrThroughTheFrame) {
  auto submit = [&](uint32_t type, uint32_t presented) {
    ctx.r3 = kElement;
    ctx.r4 = type;
    ctx.r5 = presented;
    sub_824E0908(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
  };
  auto& frame = layout_frame(base);
  frame.colour_factor = 0.5f;
  frame.scale_x = 2.0f;
  frame.layer = 4;

  // Direct: own size, colours and layer, whatever the visible bit.
  element(0x106, 0x00 | (3 << 1), 0, 2);
  EXPECT_EQ(submit(262, 0), 1u);
  EXPECT_EQ(u32(kArea), 0x08000028u);
  EXPECT_EQ(f32(kArea + 12), 100.0f);
  EXPECT_EQ(u32(kArea + 20), 3u);
  EXPECT_EQ(u32(kArea + 24), 0x80402010u);
  EXPECT_EQ(u32(kArea + 36), 0x02040608u);
  EXPECT_EQ(layer_of(kArea), 2);

  // Presented: invisible skipped with 1, visible scaled and offset.
  EXPECT_EQ(submit(261, 1), 1u);
  EXPECT_EQ(ui_list().next_command.get(), kArea + 40);
  element(0x105, 0x20, 0, 2);
  EXPECT_EQ(submit(261, 1), 1u);
  EXPECT_EQ(u32(kArea + 40), 0x0700001Cu);
  EXPECT_EQ(f32(kArea + 40 + 12), 200.0f);
  EXPECT_EQ(layer_of(kArea + 40), 6);

  element(0x107, 0x20);
  put_u16(kElement + 28, 3);
  EXPECT_EQ(submit(263, 0), 1u);
  EXPECT_EQ(u32(kArea + 68), 0x05000020u);
  EXPECT_EQ(u16(kArea + 68 + 28), 3u);

  // Other types are refused; so is every type on a list that is not set up.
  const uint32_t next = ui_list().next_command;
  EXPECT_EQ(submit(260, 0), 0u);
  EXPECT_EQ(submit(264, 1), 0u);
  EXPECT_EQ(ui_list().next_command.get(), next);
  ui_list().next_command = 0;
  EXPECT_EQ(submit(261, 0), 0u);
  frame.layer = 0;
}

}  // namespace
}  // namespace velra::test
