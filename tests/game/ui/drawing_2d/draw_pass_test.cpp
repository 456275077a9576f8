// The frame's 2D draw pass over the UI list: which commands it leaves for the
// deferred glyph passes, and the depth surface it gives back.
#include "draw_list_fixture.h"

namespace velra::test {
namespace {

using namespace game::drawing_2d;

constexpr uint32_t kSecondHeads = 0x83E14000;
constexpr uint32_t kSecondTails = 0x83E14100;
constexpr uint32_t kSecondPool = 0x83E14200;

class DrawPassLayersTest : public Draw2DListFixture {
 protected:
  void SetUp() override {
    Draw2DListFixture::SetUp();
    set_up_list(2, 64, 0x1000);
    auto& second = draw_list(base, kSecondDrawList);
    second.heads = kSecondHeads;
    second.tails = kSecondTails;
    second.pool = kSecondPool;
    second.area = kArea;
    second.layer_count = 11;
    second.pool_capacity = 32;
    second.area_capacity = 0x1000;
  }
  // A command of `kind` with item kind `item` and word +0x1C `page`, linked
  // at the end of `layer`.
  uint32_t add(uint32_t kind, int32_t item, uint32_t page, uint32_t layer) {
    auto& list = ui_list();
    const uint32_t c = list.next_command;
    put_u32(c, command_header(kind, 64));
    put_u32(c + 0x14, static_cast<uint32_t>(item));
    put_u32(c + 0x18, page);
    put_u32(c + 0x1C, page);
    ctx.r3 = kUiDrawList;
    ctx.r4 = c;
    ctx.r5 = layer;
    ctx.r6 = 64;
    sub_824DD900(ctx, base);
    return c;
  }
  std::vector<uint32_t> deferred(uint32_t layer) const {
    std::vector<uint32_t> out;
    for (uint32_t node = u32(kSecondHeads + 8 * layer); node != 0; node = u32(node))
      out.push_back(u32(node + 4));
    return out;
  }
};

// Kind-17 commands whose page word is 9 or 10 are not drawn in their layer
// but left in the deferred list's layers 9 and 10 for the second deferred
// pass; others of kind 17 are drawn like kind 16. Kind 18 goes to the page
// of its word +0x18. The deferred list is refilled per layer, so after the
// pass it holds layer 0's commands only.
TEST_F(DrawPassLayersTest, GlyphKindsWaitInTheDeferredListOfTheirLayer) {
  add(17, 0, 9, 1);  // layer 1: drawn before layer 0, then forgotten
  const uint32_t nine = add(17, 0, 9, 0);
  add(17, 0, 3, 0);
  const uint32_t ten = add(17, 0, 10, 0);
  const uint32_t glyph = add(18, 0, 4, 0);
  add(16, 0, 9, 0);
  sub_824DD9A8(ctx, base);
  EXPECT_EQ(deferred(9), (std::vector<uint32_t>{nine}));
  EXPECT_EQ(deferred(10), (std::vector<uint32_t>{ten}));
  EXPECT_EQ(deferred(4), (std::vector<uint32_t>{glyph}));
  EXPECT_TRUE(deferred(3).empty());
  // The commands stay where they are: size 0 appends use no command bytes.
  EXPECT_EQ(draw_list(base, kSecondDrawList).next_command, kArea);
}

// With a deferred list of 10 layers its layer 9 still gets the second pass:
// the item quad drawer writes the command's corners into the pass's vertex
// scratch (the 0x140-byte frame's four vertices at +0xB0), which keep them.
TEST_F(DrawPassLayersTest, SecondDeferredPassDrawsPageNineOfATenLayerList) {
  draw_list(base, kSecondDrawList).layer_count = 10;
  const uint32_t nine = add(17, 0, 9, 0);
  put_f32(nine + 4, 37.0f);
  put_f32(nine + 8, 53.0f);
  const uint32_t scratch = static_cast<uint32_t>(ctx.r1) - 0x140 + 0xB0;
  sub_824DD9A8(ctx, base);
  ASSERT_EQ(deferred(9), (std::vector<uint32_t>{nine}));
  EXPECT_EQ(f32(scratch), 37.0f);
  EXPECT_EQ(f32(scratch + 4), 53.0f);
}

// A list of layer count 0 draws nothing, fills no deferred layer and leaves
// no 2D depth surface behind.
TEST_F(DrawPassLayersTest, ListWithoutLayersLeavesNoDepthSurface) {
  set_up_list(0, 64, 0x1000);
  sub_824DD9A8(ctx, base);
  EXPECT_EQ(u32(0x8340F350), 0u);
  EXPECT_TRUE(deferred(9).empty());
}

}  // namespace
}  // namespace velra::test
