// The 2D draw list's append, the virtual screen size and the frame reset.
#include <bit>

#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace velra::game::drawing_2d;

// Checks how commands are linked into the UI draw list's layers, how screen scales are derived and
// what the frame reset restores. The append helper passes the list's next free byte as the
// command, so successive calls lay commands end to end in the area while 8-byte link nodes come
// from the pool. Tests then follow a layer from its head, or read the list's pointers directly.
// The fixture's empty list and 1280 x 720 display are the starting state.
class Draw2DAppendTest : public Draw2DListFixture {
 protected:
  // Writes a command of `length` bytes at the next free byte and appends it.
  uint32_t append(int32_t layer, uint32_t length = 16) {
    const uint32_t at = ui_list().next_command;
    ctx.r3 = kUiDrawList;
    ctx.r4 = at;
    // Sign extension fills the 64-bit register as the guest would see it, so -1 arrives as a
    // negative number and not as 0xFFFFFFFF.
    ctx.r5 = static_cast<uint64_t>(static_cast<int64_t>(layer));
    ctx.r6 = length;
    sub_824DD900(ctx, base);
    // Zero can stand for a refused append because the command area starts at kArea, well above
    // address 0.
    return static_cast<uint32_t>(ctx.r3) == 1 ? at : 0;
  }
};

TEST_F(Draw2DAppendTest, LayerNumbersAreClampedAsSignedBytes) {
  struct Case {
    int32_t layer;
    int want;
  } cases[] = {{200, 0}, {127, 15}, {-1, 0}, {5, 5}, {15, 15}, {0x10F, 15}};
  // 200 is the telling case: as a signed byte it is -56 and clamps to 0, whereas a plain integer
  // clamp would give 15. 0x10F keeps its low byte, 15.
  for (const Case& c : cases) {
    const uint32_t command = append(c.layer);
    ASSERT_NE(command, 0u);
    EXPECT_EQ(layer_of(command), c.want) << c.layer;
  }
}

TEST_F(Draw2DAppendTest, CommandsKeepTheirOrderAndAdvanceThePointers) {
  // The declarators are evaluated left to right, which fixes the link order. Lengths 28, 40 and 12
  // move the command pointer by 80, and three nodes move the node pointer by 24.
  const uint32_t a = append(3, 28), b = append(3, 40), c = append(3, 12);
  EXPECT_EQ(layer_commands(3), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(b, a + 28);
  EXPECT_EQ(ui_list().next_command.get(), kArea + 80);
  EXPECT_EQ(ui_list().next_node.get(), kPool + 24);
  EXPECT_EQ(u32(kTails + 12), kPool + 16);  // the last node of layer 3
}

TEST_F(Draw2DAppendTest, TheLastNodeOfThePoolIsUsedAndTheNextAppendRefused) {
  set_up_list(16, 3, 0x1000);
  for (int i = 0; i < 3; ++i) EXPECT_NE(append(1), 0u) << i;
  // A refused append must leave both pointers alone, so the command pointer is noted before the
  // fourth call; the node pointer stays at 3 x 8 bytes.
  const uint32_t command_before = ui_list().next_command;
  EXPECT_EQ(append(1), 0u);
  EXPECT_EQ(ui_list().next_command.get(), command_before);
  EXPECT_EQ(ui_list().next_node.get(), kPool + 24);
  EXPECT_EQ(layer_commands(1).size(), 3u);
}

TEST_F(Draw2DAppendTest, VirtualScreenScalesAreDisplayOverRequestedSize) {
  ctx.r3 = 640;
  ctx.r4 = 480;
  sub_824E3FC8(ctx, base);
  const auto& screen = virtual_screen(base);
  EXPECT_EQ(screen.base_scale_x.get(), 2.0f);
  EXPECT_EQ(screen.base_scale_y.get(), 1.5f);
  EXPECT_EQ(screen.requested_width.get(), 640);
  EXPECT_EQ(screen.requested_height_copy.get(), 480);
  // The size half follows by the same rule.
  EXPECT_EQ(screen.current_width.get(), 640);
  EXPECT_EQ(screen.current_height.get(), 480);
  EXPECT_EQ(screen.current_scale_x.get(), 2.0f);
  EXPECT_EQ(screen.current_scale_y.get(), 1.5f);

  // At the display size the unit constant itself is stored: no division.
  const uint32_t unit_bits = 0x3F800001;
  // These bits are the float just above 1.0. Dividing 1280 by 1280 would give 0x3F800000, so
  // comparing raw words tells a copied constant from a quotient.
  put_u32(kUnitValue, unit_bits);
  ctx.r3 = 1280;
  ctx.r4 = 720;
  sub_824E3FC8(ctx, base);
  EXPECT_EQ(u32(0x82BF6D80), unit_bits);
  EXPECT_EQ(u32(0x82BF6D84), unit_bits);
}

TEST_F(Draw2DAppendTest, FrameResetClearsTheFrameWordsAndFreesTheDeferredCalls) {
  // A command linked in layer 2 before the reset.
  ctx.r3 = 0x82001234;
  ctx.r4 = 0;
  ctx.r5 = 2;
  sub_824DF150(ctx, base);
  ASSERT_EQ(layer_commands(2).size(), 1u);
  // With the zero constant changed to -3, the four float words below prove that they are loaded
  // from it and not cleared as integers.
  put_f32(kZeroValue, -3.0f);
  put_u32(kVirtualScreen, 640);
  for (int i = 0; i < kDeferredCallCount; ++i) put_u32(kDeferredCalls + 12 * i, 0x824DB320);
  for (uint32_t w : {0x833EE6C8u, 0x833DE620u}) put_u32(w, 7);
  put_u8(0x833BB6AF, 1);
  sub_824DED90(ctx, base);
  // The UI list is empty again.
  EXPECT_TRUE(layer_commands(2).empty());
  // An empty layer's tail points at its own head slot: layer 2 has its tail at 4 x 2 and its head
  // at 8 x 2.
  EXPECT_EQ(u32(kTails + 8), kHeads + 16);
  EXPECT_EQ(ui_list().next_node.get(), kPool);
  EXPECT_EQ(ui_list().next_command.get(), kArea);
  for (uint32_t w : {0x833DE324u, 0x8340F274u, 0x8340F280u, 0x8340F2ACu})
    EXPECT_EQ(f32(w), -3.0f) << std::hex << w;
  EXPECT_EQ(u32(0x833EE6C8), 0u);
  EXPECT_EQ(u32(0x833DE620), 0u);
  EXPECT_EQ(u8(0x833BB6AF), 0);
  EXPECT_EQ(u32(kVirtualScreen), 1280u);
  EXPECT_EQ(f32(0x82BF6D80), 1.0f);
  EXPECT_EQ(f32(0x82BF6D90), 1.0f);
  EXPECT_EQ(f32(0x82BF6D94), 1.0f);
  for (int i = 0; i < kDeferredCallCount; ++i) EXPECT_EQ(u32(kDeferredCalls + 12 * i), 0u);
}

}  // namespace
}  // namespace velra::test
