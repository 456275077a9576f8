// The line-object scene's two water-surface items and their hook node: the
// draw command before the node, the node {class, next, scene}, the item
// marked in draw pass 2 for its model draw only, no node when the scratch
// ring is empty; the node's render operation handing element 184 (0 without
// a resource set) and the scene's ripple texture to the bind and forwarding
// to the next node, and its render-state operation unbinding the texture.
#include "line_object_scene_calls.h"

namespace velra::test {
namespace {

class LineObjectWaterTest : public LineObjectCallsFixture {
 protected:
  static constexpr uint32_t kNode = 0x83E42000;
  static constexpr uint32_t kItem34 = 0x82E51680, kItem33 = 0x82E51658;

  void SetUp() override {
    LineObjectCallsFixture::SetUp();
    log(0x825B49E8, "command", true);
    log(0x825B4D90, "marks", true);
    fake(0x8275A6E0,
         [this](PPCContext& c, uint8_t*) { c.r3 = scratch_fails ? 0 : kNode + 16 * nodes++; });
    fake(0x825B3F78, [this](PPCContext& c, uint8_t*) {
      const uint32_t it = guest::r32(c.r3), list = guest::r32(c.r4);
      calls.push_back(fmt::format("model {:X} pass {} flags {} first {:X} last {:X}", it,
                                  u16(it + 8), u32(it + 28), u32(list), u32(list + 4)));
    });
  }
  bool scratch_fails = false;
  uint32_t nodes = 0;
};

TEST_F(LineObjectWaterTest, ItemsThirtyFourAndThirtyThreeDrawWithTheScenesNode) {
  for (const uint32_t it : {kItem34, kItem33}) {
    put_u16(it + 8, 7);
    put_u32(it + 12, 9);
    put_u32(it + 28, 0x10);
  }
  ctx.r3 = kScene;
  sub_82621200(ctx, base);
  const std::vector<std::string> expected = {
      fmt::format("command {:X} {:X}", kItem34, guest::r32(ctx.r1) - 0x70 + 0x50),
      fmt::format("marks {:X} 1", kItem34),
      fmt::format("model {:X} pass 2 flags 17 first {:X} last {:X}", kItem34, kNode, kNode),
      fmt::format("marks {:X} 0", kItem34),
      fmt::format("command {:X} {:X}", kItem33, guest::r32(ctx.r1) - 0x70 + 0x50),
      fmt::format("marks {:X} 1", kItem33),
      fmt::format("model {:X} pass 2 flags 17 first {:X} last {:X}", kItem33, kNode + 16,
                  kNode + 16),
      fmt::format("marks {:X} 0", kItem33),
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(u32(kNode), 0x823C1624u);
  EXPECT_EQ(u32(kNode + 4), 0u);
  EXPECT_EQ(u32(kNode + 8), kScene);
  for (const uint32_t it : {kItem34, kItem33}) {
    EXPECT_EQ(u16(it + 8), 0u);
    EXPECT_EQ(u32(it + 12), 0u);
    EXPECT_EQ(u32(it + 28), 0x10u);
  }
}

TEST_F(LineObjectWaterTest, AnEmptyScratchRingLeavesTheListWithoutANode) {
  scratch_fails = true;
  ctx.r3 = kScene;
  sub_82621200(ctx, base);
  ASSERT_EQ(calls.size(), 8u);
  EXPECT_EQ(calls[2], fmt::format("model {:X} pass 2 flags 1 first 0 last 0", kItem34));
}

TEST_F(LineObjectWaterTest, RenderOperationBindsTheRippleTextureAndForwards) {
  constexpr uint32_t kContext = 0x83E43000, kRecord = 0x83E43100, kNext = 0x83E43200;
  constexpr uint32_t kNextTable = 0x83E43300, kNodeTable = 0x83E43400;
  put_u32(0x8398623C, 0x5000);  // shaders made already
  put_u32(0x83986240, 0x6000);
  put_u32(kContext + 12, kRecord);
  put_u32(kContext + 48, 0);
  put_u32(kScene + 40, 0);  // no resource set
  put_u32(kNode, kNodeTable);
  put_u32(kNode + 4, kNext);
  put_u32(kNode + 8, kScene);
  put_u32(kNext, kNextTable);
  put_u32(kNext + 4, 0);
  log(0x8273EE30, "pair");
  log(0x82627348, "bind");
  fake(0x82627348, [this](PPCContext& c, uint8_t*) {
    calls.push_back(
        fmt::format("bind {:X} {:X} {:X}", guest::r32(c.r3), guest::r32(c.r4), guest::r32(c.r5)));
  });
  slot(kNextTable, 4, "next render", true, [](PPCContext& c, uint8_t*) { c.r3 = 7; });
  ctx.r3 = kNode;
  ctx.r4 = kContext;
  sub_82620E20(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 7u) << "the next node's result";
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], fmt::format("bind {:X} 5000 0", kScene + 80));
  EXPECT_EQ(calls[2], fmt::format("next render {:X} {:X}", kNext, kContext));
  EXPECT_EQ(u32(0x83DC9600) & 1, 1u);

  calls.clear();
  log(0x826278C8, "unbind");
  slot(kNextTable, 5, "next states");
  ctx.r3 = kNode;
  sub_82621028(ctx, base);
  EXPECT_EQ(calls, (std::vector<std::string>{fmt::format("unbind {:X}", kScene + 80),
                                             fmt::format("next states {:X}", kNext)}));
  put_u32(kNode + 4, 0);  // the last node of its list
  calls.clear();
  ctx.r3 = kNode;
  ctx.r4 = kContext;
  sub_82620E20(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 1u);
}

}  // namespace
}  // namespace velra::test
