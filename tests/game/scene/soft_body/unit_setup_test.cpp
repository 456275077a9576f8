// Set-up routines of a bound soft-body unit: the children accessors, adding
// and cutting collision nodes of the attach list (groups closed and opened,
// nodes numbered), the callback and the size figure; an unusable unit gives
// each routine's failure value and is left alone.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

class SoftBodySetupTest : public GameTest {
 protected:
  static constexpr uint32_t kUnit = 0x83E00000;
  static constexpr uint32_t kMesh = kUnit + 0x100;
  static constexpr uint32_t kChildren = kUnit + 0x200;
  static constexpr uint32_t kSettings = kUnit + 0x300;
  static constexpr uint32_t kNodes = kUnit + 0x1000;  // 0x80 bytes each

  void SetUp() override {
    GameTest::SetUp();
    put_string(0x822A7A94, "DFUNIT");
    put_string(kUnit, "DFUNIT");
    put_u32(kUnit + 28, 1);
    put_u32(kUnit + 36, kMesh);
    put_u32(kUnit + 76, kSettings);
  }
  static uint32_t node(uint32_t i) { return kNodes + 0x80 * i; }

  uint32_t call(PPCFunc* fn, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    fn(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t add(uint32_t n) { return call(sub_824931C8, kUnit, n); }
  uint32_t cut(uint32_t n) { return call(sub_824932B8, kUnit, n); }
  // The attach list from its head along next.
  std::vector<uint32_t> list() {
    std::vector<uint32_t> nodes;
    for (uint32_t c = u32(kUnit + 56); c != 0 && nodes.size() < 16; c = u32(c + 8))
      nodes.push_back(c);
    return nodes;
  }
  void group(uint32_t n, uint32_t skip = 0) {
    put_u32(n + 20, 1);
    put_u32(n + 24, skip);
  }
};

TEST_F(SoftBodySetupTest, AnUnusableUnitGivesTheFailureValueAndIsLeftAlone) {
  put_u32(kUnit + 80, kChildren);
  put_u32(kChildren + 24, 1);
  put_u32(kUnit + 56, node(0));
  for (const int variant : {0, 1, 2}) {
    SCOPED_TRACE(variant);
    uint32_t unit = kUnit;
    if (variant == 0) unit = 0;
    if (variant == 1) put_u8(kUnit + 1, 'X');
    if (variant == 2) put_u8(kUnit + 1, 'F'), put_u32(kUnit + 28, 0);
    const std::vector<uint8_t> before = bytes(kUnit, 0x1400);
    EXPECT_EQ(call(sub_82493090, unit), 0u);
    EXPECT_EQ(call(sub_82493120, unit, 0), 0u);
    EXPECT_EQ(call(sub_824931C8, unit, node(1)), 0u);
    EXPECT_EQ(call(sub_824932B8, unit, node(0)), 0u);
    EXPECT_EQ(call(sub_824982A0, unit, 0x82001000, 5), 0u);
    EXPECT_EQ(call(sub_824981C0, unit), 0u);
    EXPECT_EQ(bytes(kUnit, 0x1400), before);
  }
}

TEST_F(SoftBodySetupTest, ChildrenAreCountedAndIndexedWithinTheCount) {
  EXPECT_EQ(call(sub_82493090, kUnit), 0u) << "no container";
  EXPECT_EQ(call(sub_82493120, kUnit, 0), 0u);
  put_u32(kUnit + 80, kChildren);
  put_u32(kChildren + 24, 3);
  put_u32(kChildren + 28, kChildren + 0x40);
  for (uint32_t i = 0; i < 3; ++i) put_u32(kChildren + 0x40 + 4 * i, 0x1000 + i);
  EXPECT_EQ(call(sub_82493090, kUnit), 3u);
  const std::pair<int32_t, uint32_t> cases[] = {{-1, 0}, {0, 0x1000}, {2, 0x1002}, {3, 0}};
  for (const auto& [i, want] : cases)
    EXPECT_EQ(call(sub_82493120, kUnit, static_cast<uint32_t>(i)), want) << i;
  put_u32(kChildren + 24, 0x80000001);  // an unsigned count
  EXPECT_EQ(call(sub_82493120, kUnit, 2), 0x1002u);
}

TEST_F(SoftBodySetupTest, AddingNodesAppendsClosesOpenGroupsAndNumbers) {
  put_u32(node(0) + 28, 0xEE);
  EXPECT_EQ(add(node(0)), 1u);
  EXPECT_EQ(list(), (std::vector<uint32_t>{node(0)}));
  EXPECT_EQ(u32(node(0) + 28), 0xEEu) << "the first node keeps its bit";
  EXPECT_EQ(add(node(1)), 1u);
  EXPECT_EQ(u32(node(0) + 28), 0u);
  EXPECT_EQ(u32(node(1) + 28), 1u);
  // A group with two members chained behind it, then a plain node.
  group(node(2));
  put_u32(node(2) + 8, node(3));
  put_u32(node(3) + 8, node(4));
  EXPECT_EQ(add(node(2)), 1u);
  EXPECT_EQ(u32(node(2) + 24), 0u) << "still open";
  group(node(0), 0xABC);  // already closed
  EXPECT_EQ(add(node(5)), 1u);
  EXPECT_EQ(u32(node(2) + 24), node(5)) << "the open group ends where the node begins";
  EXPECT_EQ(u32(node(0) + 24), 0xABCu);
  EXPECT_EQ(list(), (std::vector<uint32_t>{node(0), node(1), node(2), node(3), node(4), node(5)}));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u32(node(i) + 28), i);
  // A node already present is not appended again, but open groups in front
  // of it close onto it; groups behind it stay open.
  group(node(1));
  group(node(4));
  EXPECT_EQ(add(node(3)), 1u);
  EXPECT_EQ(u32(node(1) + 24), node(3));
  EXPECT_EQ(u32(node(4) + 24), 0u);
  EXPECT_EQ(list().size(), 6u);
}

TEST_F(SoftBodySetupTest, AStaleLinkOfAnAppendedChainIsCutSoTheListEnds) {
  // Cut behind node 0, node 1 keeps its link to node 2; node 2 comes back
  // first, then node 1 would link to it once more and close a ring.
  for (uint32_t i = 0; i < 3; ++i) add(node(i));
  EXPECT_EQ(cut(node(1)), 1u);
  EXPECT_EQ(u32(node(1) + 8), node(2));
  add(node(2));
  EXPECT_EQ(add(node(1)), 1u);
  EXPECT_EQ(list(), (std::vector<uint32_t>{node(0), node(2), node(1)}));
  EXPECT_EQ(u32(node(1) + 8), 0u);
  EXPECT_EQ(u32(node(2) + 28), 1u) << "numbered in list order";
  EXPECT_EQ(u32(node(1) + 28), 2u);
  // A member behind the appended node that leads back into the list: the
  // member stays, its link goes.
  put_u32(node(3) + 8, node(4));
  put_u32(node(4) + 8, node(2));
  EXPECT_EQ(add(node(3)), 1u);
  EXPECT_EQ(list(), (std::vector<uint32_t>{node(0), node(2), node(1), node(3), node(4)}));
  EXPECT_EQ(u32(node(4) + 8), 0u);
  EXPECT_EQ(u32(node(4) + 28), 4u);
}

TEST_F(SoftBodySetupTest, CuttingANodeDropsItAndEverythingBehind) {
  EXPECT_EQ(cut(node(0)), 0u) << "an empty list";
  const auto chain = [&](uint32_t n) {
    put_u32(kUnit + 56, node(0));
    for (uint32_t i = 0; i < n; ++i) put_u32(node(i) + 8, i + 1 < n ? node(i + 1) : 0);
  };
  chain(4);
  EXPECT_EQ(cut(node(0)), 1u);
  EXPECT_EQ(u32(kUnit + 56), 0u) << "the head drops the whole list";
  EXPECT_EQ(u32(node(0) + 8), node(1));
  chain(4);
  group(node(0), node(2));
  group(node(1), node(3));
  EXPECT_EQ(cut(node(2)), 1u);
  EXPECT_EQ(list(), (std::vector<uint32_t>{node(0), node(1)}));
  EXPECT_EQ(u32(node(0) + 24), 0u) << "a group that skipped to the node is open again";
  EXPECT_EQ(u32(node(1) + 24), node(3));
  // A node not in the list: only skips equal to it are cleared.
  chain(3);
  group(node(1), node(7));
  EXPECT_EQ(cut(node(7)), 1u);
  EXPECT_EQ(list().size(), 3u);
  EXPECT_EQ(u32(node(1) + 24), 0u);
}

TEST_F(SoftBodySetupTest, SizeFigureCountsNodesAndTopLevelNodes) {
  const struct {
    const char* what;
    uint32_t points, nodes;
    int group_skip;  // node 0 a group skipping to this node, -1 none, 0 open
    uint32_t want;
  } rows[] = {
      {"no collision nodes", 100, 0, -1, 100},
      {"two plain nodes, 100 points", 100, 2, -1, 400},
      {"two plain nodes, 10 points", 10, 2, -1, 40},
      {"a group over two members", 10, 4, 3, (3 * 4 + 2) * 10 / 4 * 2},
      {"an open group ends the top-level walk", 10, 4, 0, (3 * 4 + 1) * 10 / 4 * 2},
      {"the product wraps", 0x40000000, 2, -1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    guest::fill_guest(base, kNodes, 0, 0x400);
    put_u32(kMesh + 36, row.points);
    put_u32(kUnit + 56, row.nodes == 0 ? 0 : node(0));
    for (uint32_t i = 0; i < row.nodes; ++i)
      put_u32(node(i) + 8, i + 1 < row.nodes ? node(i + 1) : 0);
    if (row.group_skip >= 0)
      group(node(0), row.group_skip == 0 ? 0 : node(static_cast<uint32_t>(row.group_skip)));
    EXPECT_EQ(call(sub_824981C0, kUnit), row.want);
  }
}

TEST_F(SoftBodySetupTest, TheCallbackGoesIntoTheSettings) {
  EXPECT_EQ(call(sub_824982A0, kUnit, 0x82001000, 0x83E00400), 1u);
  EXPECT_EQ(u32(kSettings + 204), 0x82001000u);
  EXPECT_EQ(u32(kSettings + 200), 0x83E00400u);
  put_u32(kUnit + 76, 0);
  EXPECT_EQ(call(sub_824982A0, kUnit, 0x82002000, 1), 0u) << "no settings";
  EXPECT_EQ(u32(kSettings + 204), 0x82001000u);
}

}  // namespace
}  // namespace velra::test
