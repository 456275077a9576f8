// Shape channel paths: node values to shapes, the path a request builds
// through the transition table, and the two path shapes the channel's job
// blends at a position.
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// One channel record is driven through its update, step(), which handles a request, the end of a
// path and the blend in turn. A request's node value is looked up in the key table to get a shape,
// and the transition table supplies the shapes between the old and the new one. The resulting path
// is stored in the record. While the timer runs, its progress picks two neighbouring path shapes
// and their weights for the job embedded in the same record. Tests prepare the record and the
// timer directly, so each stage can be checked without running the ones before it.
class ShapeChannelPathTest : public GameTest {
 protected:
  static constexpr uint32_t kSlot = 1, kChannel = 1;
  // Slot 1, channel 1 is the fourth record, 528 bytes in. Its job starts at +20, so +32 and +36
  // are the job's first two shape indices, +64 to +72 its first three weights and +100 its pending
  // mask.
  static constexpr uint32_t kC = 0x833B3AC8 + (2 * kSlot + kChannel) * 176;
  static constexpr uint32_t kT = kC + 104;
  static constexpr uint32_t kKeys = 0x83E00000;
  static constexpr uint32_t kTable = 0x83E10000;
  // A request is honoured only when its stamp equals this counter, which SetUp() sets to 7, the
  // default stamp of request().
  static constexpr uint32_t kCounter = 0x833B8DE4;
  static constexpr float kStart = 0.0f, kEnd = 1.0f;

  void SetUp() override {
    GameTest::SetUp();
    put_f32(0x823E9434, kStart);
    put_f32(0x82063DE0, kEnd);
    // These two bounds snap a position near a node onto it: a fraction of 0.004 counts as 0 and
    // one of 0.996 as 1.
    put_f32(0x8228A57C, 0.01f);
    put_f32(0x823EBA10, 0.99f);
    put_f32(0x833B84CC, 1.0f);
    put_u32(kCounter, 7);
    put_u32(kC + 136, kTable);
    put_u32(kC + 140, kKeys);
    // Node values 1 to 6 are shapes 11 to 16; key 0xFF starts a run at 20.
    put_bytes(kKeys, {1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 0xFF, 20});
    put_u32(kC + 144, 7);
    // The table has 128 * 128 entries of four bytes. 0xFF means no shape between, so a pair
    // without a transition() call gets a direct path.
    guest::fill_guest(base, kTable, 0xFF, 0x10000);
  }
  // The registers are 64 bits wide, so both signed arguments are sign-extended and a pair count of
  // -2 stays negative.
  uint32_t node_shape(uint32_t table, int32_t pairs, int32_t value) {
    ctx.r3 = table;
    ctx.r4 = guest::sign_extend(pairs);
    ctx.r5 = guest::sign_extend(value);
    sub_824B12D0(ctx, base);
    return uint32_t(ctx.r3);
  }
  void step() {
    ctx.r3 = kSlot;
    ctx.r4 = kChannel;
    sub_824B1A70(ctx, base);
  }
  void request(int32_t target, uint32_t stamp = 7) {
    put_u32(kC + 0, stamp);
    put_u32(kC + 4, uint32_t(target));
    put_u32(kC + 8, 5);
    put_u32(kC + 12, 1);
  }
  // Entries are addressed by shape, not by node value: from 12 to 15 is entry 128 * 12 + 15 =
  // 1551, at byte 6204. Unused places are padded with 0xFF.
  void transition(uint32_t from, uint32_t to, std::vector<uint8_t> via) {
    via.resize(4, 0xFF);
    put_bytes(kTable + 4 * (128 * from + to), via.data(), via.size());
  }
  int16_t path(uint32_t i) const { return int16_t(u16(kC + 148 + 2 * i)); }
  // A running timer at progress p that stays there when it is advanced.
  void running_at(float p) {
    put_f32(kT + 0, p);
    put_f32(kT + 4, 0.0f);
    put_f32(kT + 8, p);
    put_u32(kT + 12, 0);
    put_u32(kT + 16, 3000);
    put_u32(kT + 20, 1);
  }
  // Takes one to five nodes, since a sixth would land on +158. That byte holds the number of
  // segments, one less than the nodes. Nodes beyond the new path keep their old values.
  void set_path(const std::vector<int16_t>& nodes, uint32_t shapes = 100) {
    for (uint32_t i = 0; i < nodes.size(); ++i) put_u16(kC + 148 + 2 * i, uint16_t(nodes[i]));
    put_u8(kC + 158, uint8_t(nodes.size() - 1));
    put_u32(kC + 20, 0x83E20000);  // shape set
    put_u32(kC + 24, shapes);
  }
};

TEST_F(ShapeChannelPathTest, NodeValuesNameKeysOrRunsOfShapes) {
  put_bytes(kKeys + 16, {7, 0xFD});  // key 7: shape -3
  const struct {
    // A value above 0xFF is a run: the low byte is the key and the high byte is added to its
    // shape, so 0x0305 gives 15 + 3 = 18. A negative shape is returned without the addition, and
    // an unknown key gives 0.
    int32_t pairs, value, shape;
  } rows[] = {
      {9, 5, 15},
      {9, -1, 20},
      {9, 9, 0},
      {9, 0x0305, 3 + 15},
      {9, 0xFFFF, 0} /* no signed key byte is 0xFF */,
      {9, 0x0207, -3},
      {9, 0x0209, 0},
      {0, 5, 0},
      {-2, 0x0305, 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(int32_t(node_shape(kKeys, row.pairs, row.value)), row.shape) << std::hex << row.value;
}

TEST_F(ShapeChannelPathTest, RequestBuildsThePathThroughTheTransitionTable) {
  // Shapes 12 and 15 belong to node values 2 and 5, the first row below.
  transition(12, 15, {13, 14, 2});
  transition(11, 16, {1});
  transition(14, 16, {0});
  const struct {
    uint16_t current;
    int32_t target;
    std::vector<int16_t> path;
  } rows[] = {
      {2, 5, {12, 13, 14, 2, 15}},  // three shapes between: four segments
      {1, 6, {11, 1, 16}},
      {3, 3, {13, 13}},  // to itself, nothing between
      {4, 6, {14, 0, 16}},
      {0xFFFF, -1, {0, 20}},  // the previous -1 is a run value, the new one key 0xFF
      {4, 0x0205, {14, 17}},
      {0x7F05, 1, {0x7F + 15, 11}},  // a shape beyond the table: direct
  };
  for (const auto& row : rows) {
    put_u16(kC + 162, row.current);
    request(row.target);
    step();
    EXPECT_EQ(u32(kC + 12), 0u);
    // The old target moves to +160 as the start, and the new one takes its place at +162.
    EXPECT_EQ(u16(kC + 160), row.current);
    EXPECT_EQ(u16(kC + 162), uint16_t(row.target));
    ASSERT_EQ(u8(kC + 158), row.path.size() - 1) << row.current << " " << row.target;
    for (uint32_t i = 0; i < row.path.size(); ++i) EXPECT_EQ(path(i), row.path[i]) << i;
  }
}

TEST_F(ShapeChannelPathTest, RequestOfAnEarlierUpdateIsDropped) {
  put_u16(kC + 162, 2);
  set_path({10, 10});
  // Without a shape set the step leaves the job alone, so only the request is under test.
  put_u32(kC + 20, 0);
  request(5, 6);
  step();
  EXPECT_EQ(u32(kC + 12), 0u) << "cleared all the same";
  EXPECT_EQ(u16(kC + 162), 2u);
  EXPECT_EQ(path(0), 10);
  EXPECT_EQ(u8(kC + 158), 1u);
}

TEST_F(ShapeChannelPathTest, JobBlendsTheTwoPathShapesAroundTheProgress) {
  // Progress 0.3 on four segments is position 1.2: shapes 11 and 12 with weights of about 0.8 and
  // 0.2. The fraction is computed in float here because the weights are compared exactly.
  const float f03 = 0.3f * 4.0f - 1.0f;
  const struct {
    float p;
    int32_t a, b;
    float wa, wb;
  } rows[] = {
      {0.0f, 10, 10, kEnd, kStart},      {0.3f, 11, 12, kEnd - f03, f03},
      {0.5f, 12, 12, kEnd, kStart},      {0.999f, 14, 14, kEnd, kStart},
      {0.251f, 11, 11, kEnd, kStart},    {1.0f, 14, 14, kEnd, kStart},
      {0.2f, 10, 11, kEnd - 0.8f, 0.8f},
  };
  for (const auto& row : rows) {
    set_path({10, 11, 12, 13, 14});
    put_u32(kC + 100, 0);
    running_at(row.p);
    step();
    EXPECT_EQ(int32_t(u32(kC + 32)), row.a) << row.p;
    EXPECT_EQ(int32_t(u32(kC + 36)), row.b) << row.p;
    EXPECT_EQ(f32(kC + 64), row.wa) << row.p;
    EXPECT_EQ(f32(kC + 68), row.wb) << row.p;
    EXPECT_EQ(f32(kC + 72), kStart) << "no third shape";
    EXPECT_EQ(u32(kC + 100), 3u) << "due for both parities";
  }
}

TEST_F(ShapeChannelPathTest, RangeMapsTheProgressAndStaysOnThePath) {
  // The position is from + (to - from) * p, held within 0 to 1 and then scaled by the segments.
  // The first row gives 0.75 * 4 = 3, node 13.
  const struct {
    float from, to, p;
    int32_t a, b;
  } rows[] = {
      {0.5f, 1.0f, 0.5f, 13, 13},  // 0.75 of four segments
      {0.0f, 2.0f, 1.0f, 14, 14},  // beyond the end: the last node
      {0.0f, 1.3f, 1.0f, 14, 14},
      {-1.0f, 0.0f, 0.5f, 10, 10},  // before the start: the first node
  };
  for (const auto& row : rows) {
    set_path({10, 11, 12, 13, 14});
    put_u32(kC + 164, 0x6000);
    put_f32(kC + 168, row.from);
    put_f32(kC + 172, row.to);
    running_at(row.p);
    step();
    EXPECT_EQ(int32_t(u32(kC + 32)), row.a) << row.from << " " << row.to;
    EXPECT_EQ(int32_t(u32(kC + 36)), row.b) << row.from << " " << row.to;
  }
  // A shorter path ends at its own last node, not at stale ones after it.
  set_path({10, 11, 12, 13, 14});
  // Nodes 12 to 14 of the longer path are still in the record. A position of 3 on this single
  // segment would reach the stale 13 if it were not held at node 1.
  set_path({10, 11});
  put_f32(kC + 172, 3.0f);
  put_f32(kC + 168, 0.0f);
  running_at(1.0f);
  step();
  EXPECT_EQ(int32_t(u32(kC + 32)), 11);
  EXPECT_EQ(int32_t(u32(kC + 36)), 11);
}

TEST_F(ShapeChannelPathTest, ShapesBeyondTheSetBlendItsLastShape) {
  // The set has 12 shapes, so 12 becomes 11, the last one. The values 0x6001 and -2 pass through
  // unchanged.
  const struct {
    int16_t node;
    int32_t shape;
  } rows[] = {{12, 11}, {11, 11}, {10, 10}, {0x6001, 0x6001}, {-2, -2}};
  for (const auto& row : rows) {
    set_path({row.node, row.node}, 12);
    running_at(0.5f);
    step();
    EXPECT_EQ(int32_t(u32(kC + 32)), row.shape) << row.node;
    EXPECT_EQ(int32_t(u32(kC + 36)), row.shape) << row.node;
  }
}

TEST_F(ShapeChannelPathTest, IdleTimerOrMissingShapeDataLeaveTheJob) {
  // Each row lacks one of the two conditions, a running timer or a shape set, and the 0x55 in the
  // job must survive.
  const struct { uint32_t active, shape_set; } rows[] = {{0, 0x83E20000}, {1, 0}};
  for (const auto& row : rows) {
    set_path({10, 11});
    running_at(0.5f);
    put_u32(kT + 20, row.active);
    put_u32(kC + 20, row.shape_set);
    put_u32(kC + 32, 0x55);
    put_u32(kC + 100, 0);
    step();
    EXPECT_EQ(u32(kC + 32), 0x55u);
    EXPECT_EQ(u32(kC + 100), 0u);
  }
}

TEST_F(ShapeChannelPathTest, EndOfThePathMakesTheTargetTheNextStart) {
  put_u16(kC + 160, 2);
  put_u16(kC + 162, 5);
  // The step consumes this end mark and copies the target 5 over the start 2.
  put_u32(kT + 28, 1);
  step();
  EXPECT_EQ(u32(kT + 28), 0u);
  EXPECT_EQ(u16(kC + 160), 5u);
}

}  // namespace
}  // namespace velra::test
