// Per-chain dynamic chain step on a 3-point strand and a 4-point ring: the
// index-128 gate, the frozen slot, the rest pose and the recorded passes,
// the pull vector, the order of the neighbour constraints, ring-then-strand
// mode and the geometry and draw at the end.
#include <numbers>
#include <cmath>
#include <vector>

#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/work_record_layout.h"
#include "render/models/dynamic_chain_test.h"

namespace velra::test {
namespace {

namespace ms = velra::game::model_slots;

class ChainStepTest : public DynamicChainTest {
 protected:
  void step(uint32_t c = 0, uint32_t pass_word = 1) {
    ctx.r3 = chain(c);
    ctx.r4 = pass_word;
    sub_8247CC50(ctx, base);
  }
  static constexpr uint32_t kBuilt = kBank0 + 0x2D00;  // the geometry builder's cursor
};

TEST_F(ChainStepTest, AStrandHangsFromItsRestPoseLevelByLevel) {
  put_chain(0, 3, 2).draw = 1;
  step();
  for (uint32_t i = 0; i < 3; ++i) {
    const float y = 10.0f - static_cast<float>(i);
    EXPECT_EQ(v4(state(0, i, 0)), (V4{0, y, 0, 1})) << i;
    EXPECT_EQ(v4(state(0, i, 0) + 16), (V4{0, -1, 0, 0})) << i;
    EXPECT_EQ(v4(state(0, i, 1)), (V4{0, y - 1, 0, 1})) << i;
    EXPECT_EQ(v4(state(0, i, 2)), (V4{0, y - 2, 0, 1})) << i;  // the final position
  }
  EXPECT_EQ(u32(kCursor0), kBuilt);
  EXPECT_EQ(ground_calls, 1);
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(u32(queued[0] + 8), kMesh + 0x200);
  EXPECT_EQ(matrix(u32(queued[0] + 12)),
            (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 10, 0, 1}));
}

// A chain on matrix index 128 waits for the slot's index-128 matrices: while
// the gate byte is 0 only the bank cursor is written.
TEST_F(ChainStepTest, TheIndex128GateStillSetsTheBankCursor) {
  for (uint8_t gate : {0, 1}) {
    SetUp();
    auto& e = put_chain(0, 3, 1);
    e.matrix_index = 128;
    e.draw = 1;
    e.flags = ms::kChainTwoSided;
    translation(kSlot + 0xD090, {0, 10, 0});
    translation(kSlot + 0xD310, {0, -10, 0});
    put_u8(kSlot + 0xD834, gate);
    put_u32(kMode, 7);
    put_u32(state(0, 0, 0), 0x12345678);
    step(0, 0);
    EXPECT_EQ(u32(kCursor0), 0x83359200u) << int{gate};
    EXPECT_EQ(u32(kMode), gate ? 1u : 7u);
    EXPECT_EQ(u32(state(0, 0, 0)) == 0x12345678, gate == 0);
    EXPECT_EQ(queued.size(), gate ? 1u : 0u);
  }
}

// A frozen slot keeps its chains' states and the scratch bank; the geometry
// is built when the pass word asks for it, and the chain is still drawn.
TEST_F(ChainStepTest, AFrozenSlotOnlyBuildsAndDraws) {
  for (uint32_t pass_word : {0u, 1u}) {
    SetUp();
    put_chain(0, 3, 2).draw = 1;
    put_u32(kSlot + 0xD830, 1);
    put_v4(anchor(0), {7, 7, 7, 7});
    put_v4(state(0, 1, 2), {5, 5, 5, 5});
    step(0, pass_word);
    EXPECT_EQ(v4(anchor(0)), (V4{7, 7, 7, 7}));
    EXPECT_EQ(v4(state(0, 1, 2)), (V4{5, 5, 5, 5}));
    EXPECT_EQ(ground_calls, 0);
    EXPECT_EQ(u32(kCursor0), pass_word ? kBuilt : 0x83359200u);
    EXPECT_EQ(queued.size(), 1u);
  }
}

// The pull of a pass is (K0, -g, K0) with w kept, or -g / (1 - k) while
// 0 <= k < 1; g = 0.5 x sag 1 x scale 2 x frame factor 1 = 1.
TEST_F(ChainStepTest, ThePullIsMinusGOrMinusGOverOneMinusK) {
  struct Case {
    float k, pull;
  } cases[] = {{0.5f, -2.0f}, {0.0f, -1.0f}, {0.75f, -4.0f}, {1.0f, -1.0f}, {-0.5f, -1.0f}};
  for (const Case& c : cases) {
    SetUp();
    auto& e = put_chain(0, 3, 2);
    e.gravity_scale = 2.0f;
    e.gravity_divisor = c.k;
    for (uint32_t i = 0; i < 3; ++i) put_v4(state(0, i, 1) + 32, {9, 9, 9, 3});
    step();
    for (uint32_t i = 0; i < 3; ++i)
      for (uint32_t j = 0; j < 2; ++j) {
        EXPECT_EQ(v4(state(0, i, j) + 32), (V4{0, c.pull, 0, j == 1 ? 3.0f : 0.0f})) << c.k;
        EXPECT_EQ(v4(state(0, i, j) + 48), (V4{0, 0, 0, 0}));
      }
  }
}

// The follow term pulls the offset toward the rest link in the first pass
// and toward the previous pass's offset afterwards.
TEST_F(ChainStepTest, TheFirstPassFollowsTheRestLinkAndLaterPassesThePreviousOffset) {
  auto& e = put_chain(0, 1, 2);
  e.gravity_scale = 2.0f;  // pull (0, -1, 0)
  e.follow_factor = 0.5f;
  put_v4(link(0, 0), {1, 0, 0, 0});
  step();
  const ms::Vec4 link{1, 0, 0, 0}, pulled{1, -1, 0, 0};
  auto followed = [&](const ms::Vec4& target) {
    const ms::Vec4 b = ms::add(pulled, ms::scale(ms::sub(target, pulled), 0.5f));
    return ms::scale(ms::normalize3(ms::scale(ms::normalize3(b), 1.0f)), 1.0f);
  };
  const ms::Vec4 first = followed(link), second = followed(first);
  EXPECT_EQ(v4(state(0, 0, 0) + 16), (V4{first[0], first[1], first[2], first[3]}));
  EXPECT_EQ(v4(state(0, 0, 1) + 16), (V4{second[0], second[1], second[2], second[3]}));
  EXPECT_NE(first, second);
}

// The neighbour constraints run in a fixed order: a ring moves point i
// against i - 1 (0 against n - 1), a strand moves 0..a-1 forward against
// their next point and n-1 down to a+1 against their previous one. The
// expected offsets come from the same constraint routine called in that
// order on the pass's first offsets.
TEST_F(ChainStepTest, NeighbourConstraintsRunInRingOrStrandOrder) {
  struct Case {
    uint8_t topology, n, a;
    std::vector<std::pair<uint32_t, uint32_t>> order;
  } cases[] = {
      {0, 4, 0, {{0, 3}, {1, 0}, {2, 1}, {3, 2}}},
      {1, 3, 0, {{2, 1}, {1, 0}}},
      {1, 3, 1, {{0, 1}, {2, 1}}},
      {1, 3, 2, {{0, 1}, {1, 2}}},
  };
  constexpr uint32_t kA = 0x83E90000, kB = 0x83E91000;
  for (const Case& c : cases) {
    SetUp();
    auto& e = put_chain(0, c.n, 1, c.topology);
    e.anchor_index = c.a;
    put_f32(kDistances, 0.5f);
    // A square ring, or a strand bent at each point: every link is stretched.
    const V4 rest[] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 0, 1, 1}};
    for (uint32_t i = 0; i < c.n; ++i) {
      put_v4(e.rest_points + 16 * i, rest[i]);
      put_v4(kA + 16 * i, {rest[i][0], rest[i][1] + 10, rest[i][2], 1});
      put_v4(kB + 16 * i, {0, -1, 0, 0});
    }
    put_u32(kMode, 0);
    for (const auto& [i, o] : c.order) {
      ctx.r3 = kA + 16 * i;
      ctx.r4 = kA + 16 * o;
      ctx.r5 = kB + 16 * i;
      ctx.r6 = kB + 16 * o;
      ctx.f1 = 0.5;
      sub_82471F40(ctx, base);
    }
    std::vector<V4> want;
    for (uint32_t i = 0; i < c.n; ++i) {
      const auto b = v4(kB + 16 * i);
      const ms::Vec4 w = ms::scale(ms::normalize3({b[0], b[1], b[2], b[3]}), 1.0f);
      want.push_back({w[0], w[1], w[2], w[3]});
    }
    step();
    for (uint32_t i = 0; i < c.n; ++i)
      EXPECT_EQ(v4(state(0, i, 0) + 16), want[i]) << int{c.topology} << int{c.a} << " " << i;
  }
}

// Ring-then-strand mode: the ring passes use n - 1 points with point 0
// copied behind the last one (its pass states copied, not simulated); pass
// (flags >> 28) + 1 restores n and the strand. When that pass never comes
// the step restores them at its end, so the count does not drop from frame
// to frame.
TEST_F(ChainStepTest, RingThenStrandRestoresTheCountAndTheStrand) {
  for (uint8_t m : {4, 2}) {
    SetUp();
    auto& e = put_chain(0, 4, m);
    e.flags = ms::kChainRingThenStrand | (1u << 28);  // two ring passes
    for (uint32_t frame = 0; frame < 2; ++frame) {
      for (uint32_t j = 0; j <= m; ++j) put_v4(state(0, 3, j) + 48, {9, 9, 9, 9});
      put_v4(state(0, 3, m), {9, 9, 9, 9});
      step();
      EXPECT_EQ(e.point_count, 4) << int{m};
      EXPECT_EQ(e.topology, 1) << int{m};
      for (uint32_t j = 0; j < m; ++j) {
        const bool simulated = j >= 2;
        EXPECT_EQ(v4(state(0, 3, j) + 48) == (V4{9, 9, 9, 9}), !simulated) << int{m} << j;
        if (!simulated) {
          EXPECT_EQ(bytes(state(0, 3, j), 32), bytes(state(0, 0, j), 32));
        }
      }
      EXPECT_EQ(v4(state(0, 3, m)), v4(state(0, 0, m)));  // the final position is written
    }
  }
}

// A chain too long for the 30-point scratch arrays (29 in ring-then-strand
// mode, where an empty ring would wrap its lowered count to 255) is skipped.
TEST_F(ChainStepTest, AChainTooLongForTheScratchArraysIsSkipped) {
  struct Case {
    uint8_t n;
    uint32_t flags;
    bool runs;
  } cases[] = {{30, 0, true}, {31, 0, false}, {29, 2, true}, {30, 2, false}, {0, 2, false}};
  for (const Case& c : cases) {
    SetUp();
    auto& e = put_chain(0, c.n, 1);
    e.flags = c.flags;
    e.draw = 1;
    step();
    EXPECT_EQ(ground_calls, c.runs ? 1 : 0) << int{c.n};
    EXPECT_EQ(queued.size(), c.runs ? 1u : 0u) << int{c.n};
    EXPECT_EQ(e.point_count, c.n);
  }
}

// Without passes the limit flags keep their values and no rest pose is laid;
// with passes they are worked out again from the limit record.
TEST_F(ChainStepTest, TheLimitFlagsAreWorkedOutOnlyWithPasses) {
  constexpr uint32_t kLimit = 0x83E98000;
  struct Case {
    uint8_t m;
    float floor, second;
    uint8_t follow, limit;
  } cases[] = {{0, 1, 1, 7, 7}, {2, 1, 1, 1, 1}, {2, 1, 0, 1, 0}, {2, 0.25f, 1, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    auto& e = put_chain(0, 3, c.m);
    e.limit = kLimit;
    e.yaw_follow = 7;
    e.second_limit = 7;
    put_u32(kLimit, 1);
    put_u32(kLimit + 12, 0x8000);   // any direction
    put_f32(kLimit + 20, 1000.0f);  // any distance
    put_f32(kLimit + 32, 0.5f);     // |m x floor| must pass this
    put_f32(kLimit + 36, 100.0f);
    put_f32(kLimit + 40, c.floor);
    put_f32(kLimit + 48, c.second);
    put_v4(anchor(0), {7, 7, 7, 7});
    step();
    EXPECT_EQ(e.yaw_follow, c.follow) << int{c.m} << c.floor;
    EXPECT_EQ(e.second_limit, c.limit) << int{c.m} << c.floor;
    EXPECT_EQ(v4(anchor(0)) == (V4{7, 7, 7, 7}), c.m == 0);
  }
}

// The end-point colliders run for the first and the last point of every
// pass, and only for topology exactly 1 with flag bit 2 set.
TEST_F(ChainStepTest, TheEndPointCollidersRunForTopologyOneOnly) {
  constexpr uint32_t kColliders = 0x83E9C000, kHandler = kCodeBase + 0x80;
  struct Case {
    uint8_t topology;
    uint32_t flags;
    int calls;
  } cases[] = {{1, ms::kChainEndPoints, 4}, {2, ms::kChainEndPoints, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    SetUp();
    auto& e = put_chain(0, 3, 2, c.topology);
    e.flags = c.flags;
    e.colliders = kColliders;
    put_u8(kColliders, 1);
    put_u8(kColliders + 1, 3);
    put_u8(kColliders + 28 + 1, 0xFF);
    // Both the end-point routine's and the collider pass's tables lead to a
    // shape that records the point it is given and reports no contact.
    std::vector<V4> points;
    put_u32(slots::kShapeHandlers + 12, kHandler);
    put_u32(0x82C3A964 + 12, kHandler + 0x10);
    fake(kHandler, [&](PPCContext& x, uint8_t*) {
      points.push_back(v4(static_cast<uint32_t>(x.r3)));
      x.r3 = 0;
    });
    fake(
        kHandler + 0x10, +[](PPCContext&, uint8_t*) {});
    step();
    ASSERT_EQ(static_cast<int>(points.size()), c.calls) << int{c.topology} << c.flags;
    if (c.calls == 0) continue;
    // In the bone's frame: point 0 and point 2 of pass 0, then of pass 1.
    EXPECT_EQ(points[0], (V4{0, -1, 0, 1}));
    EXPECT_EQ(points[1], (V4{0, -3, 0, 1}));
    EXPECT_EQ(points[2], (V4{0, -2, 0, 1}));
    EXPECT_EQ(points[3], (V4{0, -4, 0, 1}));
  }
}

// Bound points (flag bit 3) come from the vertex data of the mesh work
// records built for the chain's mesh, a binding of 0xFFFFFFFF from the rest
// points; the records are built and released also for a chain without
// points.
TEST_F(ChainStepTest, BoundPointsComeFromTheMeshWorkRecords) {
  constexpr uint32_t kBindings = 0x83EA0000, kVertices = 0x83EA1000;
  constexpr uint32_t kGroup = 0x83EB0000;
  for (uint8_t n : {2, 0}) {
    SetUp();
    work_records::reset_tracker(ctx, base);
    // Mesh 2 of the model: one group of two records, record r with its data
    // at kVertices + 0x100 (r - 1). The slot has no parity word (a
    // single-set build).
    const uint32_t mesh = kMesh + 0x200, list = mesh + 0x80;
    put_u32(mesh + 40, list);
    put_u32(list + 20, 1);
    put_u32(list + 32, list + 0x40);
    put_u32(list + 0x40, kGroup);
    work_records::put_group(base, kHeader, kGroup, 2, kVertices - 0x100, 0x100, 0x400, 0, 0);
    auto& e = put_chain(0, n, 1);
    e.flags = ms::kChainBoundPoints;
    e.bindings = kBindings;
    put_u32(kBindings, 0xFFFFFFFF);
    put_u32(kBindings + 4, (1u << 24) | 0x20);  // record 1, byte 0x20
    put_v4(kVertices + 0x20, {3, 4, 5, 9});
    step();
    EXPECT_EQ(work_records::group_builds(base, kGroup), 1) << int{n};
    EXPECT_EQ(work_records::group_released(base, kGroup, 2), 2) << int{n};
    if (n == 0) continue;
    EXPECT_EQ(v4(state(0, 0, 0)), (V4{0, 10, 0, 1}));  // the rest point
    EXPECT_EQ(v4(state(0, 1, 0)), (V4{3, 14, 5, 1}));  // the vertex (w taken as K0)
  }
}

// The yaw of the limit is atan2 of the direction entries' difference in the
// chain's frame, in turn units; a yaw of exactly 0x8000 stays positive. A
// point whose axis value lies above the ramp's low bound turns by a share of
// the yaw before its axis floor (here x at least 2 in the turned frame) and
// turns back afterwards; one exactly at the low bound is not turned.
TEST_F(ChainStepTest, TheYawTurnsThePointForItsAxisFloorAndHalfATurnStaysPositive) {
  constexpr uint32_t kLimit = 0x83E98000;
  // The radians-to-units factor that makes pi exactly 0x8000 units.
  const float pi = std::numbers::pi_v<float>;
  float factor = 32768.0f / pi;
  while (pi * factor < 32768.0f) factor = std::nextafter(factor, 1e9f);
  while (pi * factor > 32768.0f) factor = std::nextafter(factor, 0.0f);
  struct Case {
    float x;   // the point's axis value
    float dz;  // z of the offset after the turn back (before the length)
  } cases[] = {{2.0f, -2.0f}, {1.0f, 0.0f}};
  for (const Case& c : cases) {
    SetUp();
    put_f32(0x823EB94C, factor);
    auto& e = put_chain(0, 1, 1);
    e.limit = kLimit;
    put_v4(e.rest_points, {c.x, 0, 0, 1});
    put_u32(kLimit, 0);                 // axis x, plane z/y
    put_u32(kLimit + 12, 0x8000);       // any direction
    put_f32(kLimit + 20, 1000.0f);      // any distance
    put_u8(kLimit + 24, 255);           // E2: the default entry (zero)
    put_u8(kLimit + 25, 0);             // E1: entry 0 of character 0
    put_v4(0x833B5340, {0, 0, -1, 0});  // atan2(0, -1) = pi
    put_f32(kLimit + 32, 1.0f);         // ramp 1 .. 3: x = 2 turns by half the yaw
    put_f32(kLimit + 36, 3.0f);
    put_f32(kLimit + 40, 2.0f);  // the axis floor, and |m x 2| > 1: follow
    step();
    ASSERT_EQ(e.yaw_follow, 1);
    // b = 0 is raised to the floor: the offset (2, -1, 0) in the turned frame.
    const V4 b = v4(state(0, 0, 0) + 16);
    const float x = c.dz == 0.0f ? 2.0f : 0.0f;
    const float n = std::sqrt(x * x + 1 + c.dz * c.dz);
    EXPECT_NEAR(b[0], x / n, 1e-5f) << c.x;
    EXPECT_NEAR(b[1], -1 / n, 1e-5f) << c.x;
    EXPECT_NEAR(b[2], c.dz / n, 1e-5f) << c.x;
  }
}

}  // namespace
}  // namespace velra::test
