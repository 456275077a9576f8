// The water render pass as a whole: the pass-flag word picked by the
// resources' index decides whether the surface group draws; the mask and
// the tint always run; rings marked -1 leave only the central grid.
#include "minigames/water_surface/water_render_test.h"

namespace velra::test {
namespace {

namespace d3d = platform::d3d;

class WaterRenderPassTest : public WaterRenderTest {
 protected:
  void SetUp() override {
    WaterRenderTest::SetUp();
    // Index 2 of the pass-flag table; its neighbours have every bit set.
    put_u32(0x83986610, 2);
    for (uint32_t i = 0; i < 4; ++i) put_u32(0x82B48DA4 + 4 * i, 0xFFFFFFFFu);
  }
  void run(uint32_t flags) {
    put_u32(0x82B48DA4 + 8, flags);
    d3d::CallLog().clear();
    sub_8265A560(ctx, base);
  }
};

TEST_F(WaterRenderPassTest, PassFlagWithoutFourDrawsMaskAndTintOnly) {
  const Calls mask_and_stencil = {grid_draw(), ring0_draw(), ring1_draw(),
                                  grid_draw(), ring0_draw(), ring1_draw()};
  const Calls with_surface = {grid_draw(),  ring0_draw(), ring1_draw(), grid_draw(), ring0_draw(),
                              ring1_draw(), grid_draw(),  ring0_draw(), ring1_draw()};
  struct Case {
    const char* name;
    uint32_t flags;
    Calls draws;
    size_t depth_created;
  } cases[] = {{"without 4", 0xFFFFFFFBu, mask_and_stencil, 0}, {"with 4", 0x4, with_surface, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u32(0x83986648, 0);
    run(c.flags);
    EXPECT_EQ(draws(), c.draws);
    EXPECT_EQ(count("CreateRenderTarget"), c.depth_created);
    EXPECT_EQ(u32(0x83986648) != 0, c.depth_created != 0);
    // Always: the mask clear and resolve, the frame copy, the square and the tint.
    EXPECT_EQ(count("ClearPacked"), 1u);
    const auto resolves = args("Resolve");
    ASSERT_EQ(resolves.size(), 1u);
    EXPECT_EQ(resolves[0][3], kMaskTexture);
    std::vector<uint64_t> blocks;
    for (const auto& b : args("BeginVertices")) blocks.push_back(b[3]);
    EXPECT_EQ(blocks, (std::vector<uint64_t>{20, 12, 12}));
  }
}

TEST_F(WaterRenderPassTest, BothRingsUnusedDrawOnlyTheGrid) {
  put_u32(kRing0, 0xFFFFFFFFu);
  put_u32(kRing1, 0xFFFFFFFFu);
  run(0x4);
  EXPECT_EQ(draws(), (Calls{grid_draw(), grid_draw(), grid_draw()}));
}

}  // namespace
}  // namespace velra::test
