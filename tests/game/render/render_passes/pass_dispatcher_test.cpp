// The render-pass dispatcher: which stages and passes run for the frame's
// request bits and gates, in which order, with which arguments, and when the
// frame is resolved into the current scene texture at the end. The passes of
// other areas that are not translated yet are seen through the unbuilt-routine
// observer, the resolves through the Direct3D call log.
#include <algorithm>
#include <vector>

#include "ppc/unbuilt_routine.h"
#include "render/render_passes/render_pass_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kFlags = 0x83984EA8;
constexpr uint32_t kSceneTextures = game::engine::kRenderContext + 1268;
constexpr uint32_t kCurrent = 0x83E00000, kOther = 0x83E00100;

struct Reached {
  uint32_t address;
  uint32_t r3, r4;
};

class PassDispatcherTest : public RenderPassTest {
 protected:
  void SetUp() override {
    RenderPassTest::SetUp();
    put_u32(kSceneTextures, kOther);
    put_u32(kSceneTextures + 4, kCurrent);
    put_u32(kSceneTextures + 8, 1);
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      reached.push_back({address, guest::r32(c.r3), guest::r32(c.r4)});
    });
  }
  void TearDown() override {
    game::set_unbuilt_observer({});
    RenderPassTest::TearDown();
  }
  std::vector<uint32_t> run(uint32_t flags) {
    put_u32(kFlags, flags);
    reached.clear();
    platform::d3d::CallLog().clear();
    sub_8254B2C8(ctx, base);
    std::vector<uint32_t> order;
    for (const Reached& r : reached) order.push_back(r.address);
    return order;
  }
  std::vector<uint64_t> resolved_textures() const {
    std::vector<uint64_t> textures;
    for (const auto& r : platform::d3d::CallLog().records("Resolve")) textures.push_back(r.args[3]);
    return textures;
  }
  const Reached* find(uint32_t address) const {
    for (const Reached& r : reached) {
      if (r.address == address) return &r;
    }
    return nullptr;
  }
  void arm_water() {
    put_u8(0x83983F33, 1);
    put_u32(0x833B7454, 1);
    put_u32(0x82E2DD20, 1);
  }
  std::vector<Reached> reached;
};

using V = std::vector<uint32_t>;

TEST_F(PassDispatcherTest, StagesFollowTheRequestBitsAndGates) {
  struct Case {
    const char* name;
    uint32_t flags;
    bool water;
    V order;
    std::vector<uint64_t> resolves;
  } cases[] = {
      // No request: the scene stage and the fixed passes only, no closing resolve.
      {"none", 0, false, {0x825C2288, 0x82551978}, {}},
      // Bit 0x1: the scene texture pass and the half-resolution pair around the
      // scene stage; no flagged pass ran, so no closing resolve.
      {"half target", 0x1, false, {0x8254DA30, 0x8254B8D8, 0x825C2288, 0x8254B9F8, 0x82551978}, {}},
      // The water path: the pre-pass, a resolve into the scene texture, the
      // half-resolution pair without bit 0x1, never the scene texture pass.
      {"water", 0, true, {0x8265A560, 0x8254B8D8, 0x825C2288, 0x8254B9F8, 0x82551978}, {kCurrent}},
      // A flagged pass ran: the closing resolve into the current scene texture.
      {"pass 0x100", 0x100, false, {0x8254DA30, 0x825C2288, 0x82551978, 0x82554500}, {kCurrent}},
      // Bit 0x8000 suppresses the closing resolve.
      {"no closing resolve", 0x8100, false, {0x8254DA30, 0x825C2288, 0x82551978, 0x82554500}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_u8(0x83983F33, 0);
    if (c.water) arm_water();
    EXPECT_EQ(run(c.flags), c.order);
    EXPECT_EQ(resolved_textures(), c.resolves);
  }
}

TEST_F(PassDispatcherTest, FlaggedPassesRunInTheirOrderWithTheirWords) {
  constexpr uint32_t kReadyHalf = 0x83E00200;  // a half-size texture for the pass of 0x10
  put_u32(0x834563A4, kReadyHalf);
  put_u32(0x834566CC, 0x22);
  put_u32(0x8346AE88, 0x33);
  put_u32(0x8346AE84, 0x44);
  put_u32(0x83459A44, 0x55);
  put_u32(0x83459A2C, 0x66);
  put_u32(0x8345642C, 0x77);
  put_u32(0x834564AC, 0);  // no source of its own: the current scene texture
  for (uint32_t i = 0; i < 16; ++i) put_u32(0x83459A80 + 4 * i, 0xA0 + i);
  const V order = run(0x8 | 0x10 | 0x20 | 0x80 | 0x100 | 0x200 | 0x400);
  const V passes(order.begin() + 3, order.end());
  EXPECT_EQ(passes, (V{0x82543D48, 0x82554500, 0x82555320, 0x82548A20}));
  // The built passes of 0x8, 0x10 and 0x80, seen through their resolves: the
  // blur pass filters the current scene texture (no frame copy of its own)
  // and repeats its quarter blur 0x77 times; the streak pass takes the ready
  // half-size texture; the colour levels pass copies the frame last.
  const auto set_textures = platform::d3d::CallLog().records("SetTexture");
  ASSERT_FALSE(set_textures.empty());
  EXPECT_EQ(set_textures[0].args[2], kCurrent);
  const auto textures = resolved_textures();
  const uint64_t quarter = u32(0x83456470), levels_copy = u32(0x8345675C);
  EXPECT_EQ(std::count(textures.begin(), textures.end(), quarter), 1 + 2 * 0x77 + 1);
  EXPECT_EQ(std::count(textures.begin(), textures.end(), uint64_t{u32(0x834566C4)}), 1)
      << "only the blur pass filters to half size";
  bool ready_bound = false;
  for (const auto& r : set_textures) ready_bound |= r.args[2] == kReadyHalf;
  EXPECT_TRUE(ready_bound);
  ASSERT_GE(textures.size(), 2u);
  EXPECT_EQ(textures[textures.size() - 2], levels_copy);
  EXPECT_EQ(find(0x82555320)->r3, 0x33u);
  EXPECT_EQ(find(0x82555320)->r4, 0x44u);
  EXPECT_EQ(find(0x82548A20)->r3, 0x55u);
  EXPECT_EQ(find(0x82548A20)->r4, 0x66u);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(u32(0x83984E50 + 4 * i), 0xA0 + i);
  EXPECT_EQ(textures.back(), kCurrent);
}

TEST_F(PassDispatcherTest, TheRequestWordIsReadOnceOnEntry) {
  // A pass that requests another bit while the dispatcher runs does not get it
  // run in the same frame.
  put_u32(kFlags, 0x100);
  game::set_unbuilt_observer([this](uint32_t address, PPCContext&, uint8_t*) {
    if (address == 0x8254DA30) put_u32(kFlags, 0x100 | 0x200);
    reached.push_back({address, 0, 0});
  });
  reached.clear();
  sub_8254B2C8(ctx, base);
  EXPECT_EQ(find(0x82555320), nullptr);
  EXPECT_NE(find(0x82554500), nullptr);
}

}  // namespace
}  // namespace velra::test
