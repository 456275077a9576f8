// The node hierarchy draw: rigid commands, skin commands by bone count and
// the skin palette built from rest, current and placement matrices.
#include "node_hierarchy_test.h"

namespace velra::test {
namespace {

using game::engine::multiply;

// Each test writes a small model into guest memory through the fixture, runs the hierarchy draw
// and examines the command chains recorded by the fixture's fake of prop slot 6. The commands stay
// in the scratch ring, so their fields and matrices are read back after the draw. Expected
// palettes are computed here from the same guest matrices.
constexpr uint32_t kProps = 0x83E60000;
constexpr uint32_t kRigid = 0x822A78C4, kSkin = 0x822A7930;
constexpr uint32_t kTail2 = 0x822A7954, kTail3 = 0x822A7978, kTail4 = 0x822A799C;
constexpr uint32_t kLightSet = 0x83DC7510;

class SkinPalettesTest : public NodeHierarchyTest {
 protected:
  void SetUp() override {
    NodeHierarchyTest::SetUp();
    put_u32(kObject + 36, 1);
    put_u32(ls::kNodeClassA1.prop_arrays + 4, kProps);
    for (uint32_t i = 0; i < 4; ++i) {
      put_u32(kProps + 40 * i, ls::kNodePropClass);
      // Mask 15 covers bits 0 to 3, so the fixture's view mode 5 ends each prop's draw right after
      // the recorded prepare call.
      put_u32(kProps + 40 * i + 36, 15);
    }
  }
  void draw() {
    ctx.r3 = kObject;
    sub_825CB168(ctx, base);
  }
  uint32_t units() const { return game::kScratchRing(base).requested; }
  // The expected palette matrix of node p for bone node b.
  Mat4 palette(uint32_t p, uint32_t b) const {
    const Mat4 rest_b = matrix(kRest + 64 * b);
    Mat4 inverse = rest_b;  // the rest matrices are translations
    for (int j = 0; j < 3; ++j) inverse.m[3][j] = -rest_b.m[3][j];
    // Rest of p, inverse rest of b, current matrix of b in its slot 0, then the placement. With
    // the matrices of the first test, palette(0, 2) combines the translations (0, 0, 0), (-2, 0,
    // 0), (0, 4, 0) and (0, 0, 7) into (-2, 4, 7).
    return multiply(
        multiply(multiply(matrix(kRest + 64 * p), inverse), matrix(kSlots + 0x1000 * b)),
        matrix(kModel + 16));
  }
};

// One unit per 4-byte word and one more per command: 20 bytes take 6 units, 96 take 25.
uint32_t command_units(uint32_t size) { return size / 4 + 1; }

TEST_F(SkinPalettesTest, CommandsFollowTheBoneCount) {
  struct Case {
    std::vector<int16_t> bones;
    std::vector<uint32_t> handlers;  // node 0's chain
    uint32_t units;                  // scratch units of node 0
  };
  // The skin command holds one palette matrix. For two to four bones a tail of 16 + 64 * (n - 1)
  // bytes holds the others, so three bones need 16 + 128 = 144. Six bones get no tail, and a bone
  // of -1 keeps its place in the palette as identity.
  const Case cases[] = {
      {{}, {kRigid}, command_units(20)},
      {{1}, {kSkin}, command_units(96)},
      {{1, 2}, {kSkin, kTail2}, command_units(96) + command_units(80)},
      {{2, -1, 1}, {kSkin, kTail3}, command_units(96) + command_units(144)},
      {{1, 2, 1, 2}, {kSkin, kTail4}, command_units(96) + command_units(208)},
      {{1, 2, 1, 2, 1, 2}, {kSkin}, command_units(96)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bones.size());
    calls().clear();
    // set_nodes puts back unit slot matrices and an identity placement, so the matrices of the
    // case must be written after it.
    set_nodes(3);
    put_matrix(kSlots + 0x1000, scale(2));
    put_matrix(kSlots + 0x2000, translation(0, 4, 0));
    put_matrix(kModel + 16, translation(0, 0, 7));
    put_u32(kData + 0x200 + 32, 0);
    set_mesh(0, c.bones);
    set_mesh(1, {});  // node 2 lies past the mesh count: rigid
    game::kScratchRing(base).requested = 0;
    draw();
    const auto draws = calls_of(6);
    ASSERT_EQ(draws.size(), 3u);
    for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(draws[p].prop, kProps + 40 * p);
    EXPECT_EQ(units(), c.units + 2 * command_units(20));

    const auto& chain = draws[0].chain;
    ASSERT_EQ(chain.size(), c.handlers.size());
    for (size_t i = 0; i < chain.size(); ++i) EXPECT_EQ(u32(chain[i]), c.handlers[i]);
    EXPECT_EQ(u32(chain.back() + 4), 0u);
    EXPECT_EQ(u32(chain[0] + 8), kDescriptors);
    // Field +16 must equal what this routine returns for the light set. The call overwrites r3,
    // which draw() loads again for the next case.
    ctx.r3 = kLightSet;
    sub_82745E08(ctx, base);
    EXPECT_EQ(u32(chain[0] + 16), guest::r32(ctx.r3));
    const size_t n = c.bones.size();
    if (n == 0) {
      EXPECT_EQ(u32(chain[0] + 12), kSlots + 64);  // the slot's composed matrix
      expect_matrix(matrix(kSlots + 64), multiply(matrix(kSlots), matrix(kModel + 16)), "composed");
    } else {
      EXPECT_EQ(u32(chain[0] + 12), 0u);
      const auto want = [&](size_t i) {
        return c.bones[i] < 0 ? kIdentity : palette(0, static_cast<uint32_t>(c.bones[i]));
      };
      expect_matrix(matrix(chain[0] + 32), want(0), "palette 0");
      if (chain.size() == 2) {
        for (size_t i = 1; i < n; ++i)
          expect_matrix(matrix(chain[1] + 16 + 64 * static_cast<uint32_t>(i - 1)), want(i),
                        "palette " + std::to_string(i));
      }
    }
    // Nodes 1 and 2 are rigid.
    for (uint32_t p = 1; p < 3; ++p) {
      ASSERT_EQ(draws[p].chain.size(), 1u);
      EXPECT_EQ(u32(draws[p].chain[0]), kRigid);
      EXPECT_EQ(u32(draws[p].chain[0] + 8), kDescriptors + 16 * p);
      EXPECT_EQ(u32(draws[p].chain[0] + 12), kSlots + 0x1000 * p + 64);
    }
  }
}

TEST_F(SkinPalettesTest, EveryInstanceSlotGetsItsOwnCommandsWithTheSamePalette) {
  set_nodes(2, 3);
  put_matrix(kModel + 16, translation(0, 0, 7));
  set_mesh(0, {1, 0});
  set_mesh(1, {});
  draw();
  const auto draws = calls_of(6);
  ASSERT_EQ(draws.size(), 6u);
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const auto& chain = draws[k].chain;
    EXPECT_EQ(draws[k].prop, kProps);
    ASSERT_EQ(chain.size(), 2u);
    if (k > 0) {
      EXPECT_NE(chain[0], draws[k - 1].chain[0]);
    }
    // Node 1's slots hold scales 1, 2 and 3, yet each instance of node 0 expects the palette made
    // from slot 0.
    expect_matrix(matrix(chain[0] + 32), palette(0, 1), "palette 0");
    expect_matrix(matrix(chain[1] + 16), palette(0, 0), "palette 1");
    // Node 1's rigid commands point at its three composed matrices.
    EXPECT_EQ(u32(draws[3 + k].chain[0] + 12), kSlots + 0x1000 + 144 * k + 64);
  }
}

}  // namespace
}  // namespace velra::test
