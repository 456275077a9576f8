// Part rebuild and the chain rest pose: the floor kind from the scene state,
// the hidden part, the nodes hung from the anchor along the decaying rest
// direction bent by the sag, the anchor from a mesh vertex (plain or blended
// over its morph targets, within the work-record budget) and the second draw
// set put back after its draws.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model_slot_math_test.h"
#include "ppc/unbuilt_routine.h"
#include "render/model_slots/model_slots.h"
#include "render/model_slots/work_record_layout.h"

namespace velra::test {
namespace {

namespace slots = velra::game::model_slots;

constexpr uint32_t kNodes = 0x40400000;
constexpr uint32_t kDrawIds = 0x40410000;
constexpr uint32_t kData = 0x40420000;
constexpr uint32_t kVertices = 0x40430000;
constexpr uint32_t kSecondSet = 0x40440000;
constexpr uint32_t kEventRunning = 0x834204BC, kRunningEvent = 0x833B7454;

class PartRebuildTest : public ModelSlotMathTest {
 protected:
  void SetUp() override {
    ModelSlotMathTest::SetUp();
    ground_ = fake_ground(-50.0f, {0, 1, 0, 0});
    // Event 1 runs: no floor, so the nodes show the rest pose itself.
    put_u32(kEventRunning, 1);
    put_u32(kRunningEvent, 1);
    owner_ = slots::slot_address(2);
    auto& o = slot();
    o.bone_matrices = owner_ + slots::kTailOffset;
    o.step_factor = 1.0f;
    o.sag_scale = 1.0f;
    o.visibility = 1;
    identity(o.bones[3], 10, 20, 30);
    identity(o.derived[0], 100, 0, 0);
    auto& p = part();
    p.node_count = 3;
    p.bone = 3;
    p.mesh_index = 1;
    p.segment_length = 2.0f;
    p.sag = 1.0f;
    p.damping = 1.0f;
    p.anchor[0] = 1.0f;
    p.anchor[1] = 2.0f;
    p.anchor[2] = 3.0f;
    p.rest_direction[0] = 1.0f;
    p.rest_decay = 0.5f;
    p.nodes = kNodes;
    p.draw_set[0] = kDrawIds;
    p.owner = owner_;
    put_u16(kDrawIds, 0x0123);
    velra::test::work_records::reset_tracker(ctx, base);
  }
  static void identity(slots::SlotMatrix& m, float x, float y, float z) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m.m[i][j] = i == j ? 1.0f : 0.0f;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
  }
  slots::ModelSlot& slot() { return guest::at<slots::ModelSlot>(base, owner_); }
  slots::ModelPart& part() { return slot().parts[0]; }
  void rebuild() {
    ctx.r3 = owner_ + 16;
    sub_82476220(ctx, base);
  }
  V4 node(uint32_t n, uint32_t field) const { return v4(kNodes + 64 * n + 16 * field); }
  V4 anchor() { return {part().anchor[0], part().anchor[1], part().anchor[2], 0}; }
  // Model data: mesh 1 with one group of `records` work records, record j
  // on the vertex data kVertices + stride x j, 16 bytes per vertex.
  void set_record_count(uint32_t records, uint32_t stride = 0) {
    put_mesh_records(kData, records);
    velra::test::work_records::put_group(base, kData + 0x100, kGroup, records, kVertices, stride, 1,
                                         3, 0, 16);
    slot().model_data[0] = kData;
    records_ = records;
  }
  static constexpr uint32_t kGroup = kData + 0x250;
  int builds() const { return velra::test::work_records::group_builds(base, kGroup); }
  int released() const { return velra::test::work_records::group_released(base, kGroup, records_); }

  uint32_t owner_ = 0;
  int* ground_ = nullptr;
  uint32_t records_ = 0;
};

TEST_F(PartRebuildTest, FloorKindFollowsTheSceneState) {
  struct Case {
    std::string name;
    uint32_t event, event_id;
    uint8_t scene;
    uint16_t stage;
    uint8_t location;
    uint32_t kind;
  };
  for (const Case& k :
       {Case{"event 1 runs", 1, 1, 1, 114, 4, 0}, Case{"another event", 1, 2, 0, 0, 0, 1},
        Case{"scene 1 on a ground stage", 0, 0, 1, 188, 0, 5},
        Case{"scene 1 on another stage", 0, 0, 1, 3, 0, 4}, Case{"location 4", 0, 0, 0, 0, 4, 5},
        Case{"location 5", 0, 0, 0, 0, 5, 5}, Case{"elsewhere", 0, 0, 2, 114, 3, 1}}) {
    SCOPED_TRACE(k.name);
    put_u32(kEventRunning, k.event);
    put_u32(kRunningEvent, k.event_id);
    put_u8(0x833B4C68, k.scene);
    put_u16(0x833B4C6E, k.stage);
    put_u8(0x833B851B, k.location);
    sub_82475B58(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), k.kind);
  }
}

TEST_F(PartRebuildTest, RestPoseHangsEachNodeAlongTheDecayedDirectionBentBySag) {
  rebuild();
  EXPECT_EQ(*ground_, 1);
  // Sag g0 = -(C x sag scale x sag x step) = -0.5; t = K1 leaves it undivided.
  V4 pivot = {11, 22, 33, 0};
  float d = 1.0f;
  for (uint32_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const float len = std::sqrt(d * d + 0.25f);
    const V4 q = {2 * d / len, 2 * -0.5f / len, 0, 0};
    const V4 got_pivot = node(n, 0), got_offset = node(n, 1);
    expect_near({got_pivot[0], got_pivot[1], got_pivot[2], 0}, pivot);
    expect_near({got_offset[0], got_offset[1], got_offset[2], 0}, q);
    expect_near(node(n, 2), {0, -0.5f, 0, 0});
    expect_near(node(n, 3), {0, 0, 0, 0});
    for (int l = 0; l < 3; ++l) pivot[l] += q[l];
    d *= 0.5f;  // the rest direction decays from node to node
  }
}

TEST_F(PartRebuildTest, SagIsDividedOnlyForDampingFromK0BelowK1) {
  for (const auto& [t, sag] : {std::pair{0.5f, -1.0f}, {0.0f, -0.5f}, {-0.5f, -0.5f}}) {
    SCOPED_TRACE(t);
    part().damping = t;
    rebuild();
    EXPECT_FLOAT_EQ(node(0, 2)[1], sag);
  }
}

TEST_F(PartRebuildTest, NoNodesStillQueriesTheGround) {
  part().node_count = 0;
  put_u32(kNodes + 16, 0x12345678);
  rebuild();
  EXPECT_EQ(*ground_, 1);
  EXPECT_EQ(u32(kNodes + 16), 0x12345678u);
}

TEST_F(PartRebuildTest, HiddenPartOnBone128IsClearedAndVisibleOneUsesTheFirstDerivedMatrix) {
  part().bone = 128;
  part().vertex_anchor = 0x00000008;
  put_u32(kNodes + 64 * 2 + 60, 0xFFFFFFFF);
  slot().visibility = 0;
  rebuild();
  EXPECT_EQ(*ground_, 0);
  EXPECT_EQ(builds(), 0);
  EXPECT_EQ(u32(kNodes + 64 * 2 + 60), 0u);
  expect_near(anchor(), {1, 2, 3, 0});

  slot().visibility = 1;
  part().vertex_anchor = 0;
  rebuild();
  const V4 first = node(0, 0);
  expect_near({first[0], first[1], first[2], 0}, {101, 2, 3, 0});
}

TEST_F(PartRebuildTest, PlainAnchorComesFromTheVertexWithinTheRecordBudget) {
  set_record_count(1);
  put_v4(kVertices + 32, {4, 5, 6, 7});
  part().vertex_anchor = 0x00000020;
  rebuild();
  EXPECT_EQ(builds(), 1);
  EXPECT_EQ(released(), 1);
  expect_near(anchor(), {4, 5, 6, 0});
  const V4 first = node(0, 0);
  expect_near({first[0], first[1], first[2], 0}, {14, 25, 36, 0});

  struct Case {
    std::string name;
    uint32_t records, word;
    int builds;
  };
  for (const Case& k : {Case{"record past the ones built", 1, 0x01000020, 1},
                        Case{"unaligned vertex", 1, 0x00000022, 1},
                        Case{"more records than the array holds", 33, 0x00000020, 0}}) {
    SCOPED_TRACE(k.name);
    velra::test::work_records::reset_tracker(ctx, base);
    set_record_count(k.records);
    part().anchor[0] = 1.0f;
    part().anchor[1] = 2.0f;
    part().anchor[2] = 3.0f;
    part().vertex_anchor = k.word;
    rebuild();
    EXPECT_EQ(builds(), k.builds);
    expect_near(anchor(), {1, 2, 3, 0});
  }
}

TEST_F(PartRebuildTest, MorphAnchorWithoutMorphRecordsWeighsTheBaseVertex) {
  set_record_count(7);         // a morph group of seven streams, all on the base data
  put_f32(0x821CE3C0, 1.0f);   // c
  put_f32(0x8228B96C, 0.25f);  // k
  put_f64(0x823EB800, 0.0);    // D1
  put_f64(0x823EB870, 1.0);    // D2
  for (uint32_t j = 0; j < 14; ++j) put_f32(0x833A0FE8 + 4 * j, j < 7 ? 1.0f : 3.0f);
  put_v4(kVertices + 16, {1, 2, -1, 0});
  part().vertex_anchor = 0x80000010;
  rebuild();
  // W0 = (1 + 1) x 0.25 = 0.5; W1 = (1 - 1) x 0.25 = 0: the anchor is the
  // base vertex times 7 x 0.5.
  expect_near(anchor(), {3.5f, 7, -3.5f, 0});
  for (uint32_t i = 0; i < 7; ++i) {
    const auto& m = part().morph[i];
    expect_near({m.v[0], m.v[1], m.v[2], 0}, {1, 2, -1, 0});
  }
}

TEST_F(PartRebuildTest, MorphTargetsTakeTheSameVertexOfTheirRecords) {
  set_record_count(7, 0x1000);  // stream j on kVertices + 0x1000 j
  put_f32(0x821CE3C0, 1.0f);
  put_f32(0x8228B96C, 0.25f);
  put_f64(0x823EB800, 0.0);
  put_f64(0x823EB870, 1.0);
  // Only target 2 weighs in: W0 x S[2] = 0.5 x 2.
  put_f32(0x833A0FE8 + 4 * 2, 2.0f);
  put_v4(kVertices + 16, {1, 0, 0, 0});
  put_v4(kVertices + 0x1000 + 16, {9, 9, 9, 0});
  put_v4(kVertices + 0x2000 + 16, {2, 4, 6, 0});
  part().vertex_anchor = 0x80000010;
  rebuild();
  EXPECT_EQ(released(), 7);
  const auto& m2 = part().morph[2];
  expect_near({m2.v[0], m2.v[1], m2.v[2], 0}, {2, 4, 6, 0});
  expect_near(anchor(), {2, 4, 6, 0});
}

TEST_F(PartRebuildTest, TiltOnlyFrameKeepsTheBonePositionButNotItsTwistAboutTheAxis) {
  put_v4(0x823E9610, {0, 0, 0, 1});  // fourth row of the turn rotation
  auto& o = slot();
  identity(o.bones[0], 0, 0, 0);
  // Bones 8 and 9: a quarter turn about x (the reference axis of bone 8),
  // placed at (5, 6, 7).
  for (uint32_t b : {8u, 9u}) {
    identity(o.bones[b], 5, 6, 7);
    o.bones[b].m[1][1] = 0.0f;
    o.bones[b].m[1][2] = 1.0f;
    o.bones[b].m[2][1] = -1.0f;
    o.bones[b].m[2][2] = 0.0f;
  }
  part().anchor[0] = 0.0f;
  part().anchor[1] = 1.0f;
  part().anchor[2] = 0.0f;
  part().flags = slots::kPartTiltOnly;
  struct Case {
    uint8_t bone;
    V4 pivot;
  };
  for (const Case& k : {Case{8, {5, 7, 7, 0}}, Case{9, {5, 6, 8, 0}}}) {
    SCOPED_TRACE(k.bone);
    part().bone = k.bone;
    rebuild();
    const V4 first = node(0, 0);
    expect_near({first[0], first[1], first[2], 0}, k.pivot);
  }
}

TEST_F(PartRebuildTest, SecondDrawSetWordsAreBackAfterItsDraws) {
  const uint32_t words[5] = {kDrawIds, 0x11, 0x22, 0x33, 0x44};
  for (uint32_t i = 0; i < 5; ++i) {
    part().draw_set[i] = words[i];
    put_u32(kSecondSet + 4 * i, 0x900 + i);
  }
  put_u16(0x900, 0x0456);
  part().second_draw_set = kSecondSet;
  rebuild();
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(uint32_t{part().draw_set[i]}, words[i]);
}

}  // namespace
}  // namespace velra::test
