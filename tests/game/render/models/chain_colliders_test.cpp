// Collider pass of a dynamic chain: offsets become positions and back, every
// collider of the list sees the chain's segments in its bone's frame in
// order, and the points come back through the first matrix set.
#include <cstring>
#include <vector>

#include "chain_records_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kChain = 0x83E10000, kList = 0x83E11000;
constexpr uint32_t kAnchors = 0x83E12000, kOffsets = 0x83E12400, kLinks = 0x83E12800;
constexpr uint32_t kRoutineTable = 0x82C3A964;
constexpr uint32_t kRoutine = velra::test::kCodeBase + 0x200;
constexpr uint32_t kSecondRoutine = velra::test::kCodeBase + 0x240;

struct SegmentCall {
  V4 first, second, direction;
  uint32_t params;
};

class ChainCollidersTest : public velra::test::ChainRecordsTest {
 protected:
  void SetUp() override {
    ChainRecordsTest::SetUp();
    for (uint32_t i = 0; i < 140; ++i) {
      if (i < 128) {
        put_translation(kFirstSet + 64 * i, {0, 0, 0, 1});
        put_translation(kSecondSet + 64 * i, {0, 0, 0, 1});
      } else if (i < 138) {
        put_translation(kFirstLocal + 64 * (i - 128), {0, 0, 0, 1});
        put_translation(kSecondLocal + 64 * (i - 128), {0, 0, 0, 1});
        put_translation(kSharedMatrices + 64 * (i - 128), {0, 0, 0, 1});
      }
    }
    put_u32(kRoutineTable + 4 * 3, kRoutine);
    put_u32(kRoutineTable + 4 * 5, kSecondRoutine);
    fake(kRoutine, [this](PPCContext& c, uint8_t*) { record(c, calls); });
    fake(kSecondRoutine, [this](PPCContext& c, uint8_t*) { record(c, second_calls); });
  }
  void record(PPCContext& c, std::vector<SegmentCall>& into) {
    const uint32_t first = static_cast<uint32_t>(c.r3), second = static_cast<uint32_t>(c.r4);
    into.push_back({v4(first), v4(second), vreg_of(c), static_cast<uint32_t>(c.r5)});
    for (const uint32_t p : {first, second}) put_f32(p + 4, f32(p + 4) + push_y);
  }
  static V4 vreg_of(const PPCContext& c) {
    return {guest::v128_element(c.v[1], 0), guest::v128_element(c.v[1], 1),
            guest::v128_element(c.v[1], 2), guest::v128_element(c.v[1], 3)};
  }
  // A chain of n points at x = 0, 1, ... (anchors) with zero offsets.
  void put_chain(uint8_t topology, uint8_t n, uint8_t matrix_index = 0) {
    put_u8(kChain + 0, topology);
    put_u8(kChain + 2, matrix_index);
    put_u8(kChain + 6, n);
    put_u32(kChain + 88, kList);
    put_u32(kChain + 124, kSlot);
    for (uint32_t i = 0; i < n; ++i) {
      put_v4(kAnchors + 16 * i, {static_cast<float>(i), 0, 0, 1});
      put_v4(kOffsets + 16 * i, {0, 0, 0, 0});
    }
  }
  void put_colliders(std::initializer_list<std::pair<uint8_t, uint8_t>> entries) {
    uint32_t at = kList;
    for (const auto& [bone, type] : entries) {
      put_u8(at, bone);
      put_u8(at + 1, type);
      at += 28;
    }
    put_u8(at + 1, 0xFF);
  }
  void pass(uint32_t links = 0) {
    ctx.r3 = kChain;
    ctx.r4 = kAnchors;
    ctx.r5 = kOffsets;
    ctx.r6 = links;
    sub_8247F4B0(ctx, base);
  }

  std::vector<SegmentCall> calls, second_calls;
  float push_y = 0;
};

TEST_F(ChainCollidersTest, WithoutListOffsetsStayBitForBit) {
  // 1e8 + 1 - 1e8 is 0 in single precision: a round trip would show.
  put_chain(1, 2);
  put_v4(kAnchors, {1e8f, 0, 0, 1});
  put_v4(kOffsets, {1, 2, 3, 4});
  put_u32(kChain + 88, 0);
  pass();
  EXPECT_TRUE(calls.empty());
  expect_near(v4(kOffsets), {1, 2, 3, 4}, 0);
  // An empty list still converts to positions and back.
  put_u32(kChain + 88, kList);
  put_colliders({});
  pass();
  EXPECT_TRUE(calls.empty());
  expect_near(v4(kOffsets), {0, 2, 3, 4}, 0);
}

TEST_F(ChainCollidersTest, SegmentsOfRingsAndStrands) {
  struct Case {
    uint8_t topology, n;
    std::vector<std::pair<float, float>> segments;  // x of the two ends
  } const cases[] = {
      {0, 3, {{2, 0}, {0, 1}, {1, 2}}},
      {1, 3, {{0, 1}, {1, 2}}},
      {0, 1, {{0, 0}}},
      {1, 1, {}},
  };
  for (const Case& c : cases) {
    calls.clear();
    put_chain(c.topology, c.n);
    put_colliders({{0, 3}});
    pass();
    ASSERT_EQ(calls.size(), c.segments.size()) << int(c.topology) << " " << int(c.n);
    for (size_t s = 0; s < calls.size(); ++s) {
      EXPECT_EQ(calls[s].first[0], c.segments[s].first);
      EXPECT_EQ(calls[s].second[0], c.segments[s].second);
      EXPECT_EQ(calls[s].params, kList + 4);
    }
  }
}

TEST_F(ChainCollidersTest, BoneIndexPicksBothMatrixSets) {
  // Into the frame through the second set, back through the first: index
  // 127 from the tables the slot points to, 128 from its local matrices.
  struct Case {
    uint8_t bone;
    uint32_t into, back;
  } const cases[] = {
      {127, kSecondSet + 64 * 127, kFirstSet + 64 * 127},
      {128, kSecondLocal, kFirstLocal},
      {137, kSecondLocal + 64 * 9, kFirstLocal + 64 * 9},
  };
  for (const Case& c : cases) {
    calls.clear();
    put_translation(c.into, {10, 0, 0, 1});
    put_translation(c.back, {100, 0, 0, 1});
    put_chain(1, 2);
    put_colliders({{c.bone, 3}});
    pass();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first[0], 10.0f) << int(c.bone);
    EXPECT_EQ(calls[0].second[0], 11.0f) << int(c.bone);
    EXPECT_EQ(f32(kOffsets), 110.0f) << int(c.bone);
    EXPECT_EQ(f32(kOffsets + 16), 110.0f) << int(c.bone);
    put_translation(c.into, {0, 0, 0, 1});
    put_translation(c.back, {0, 0, 0, 1});
  }
}

TEST_F(ChainCollidersTest, SegmentDirectionsFromLinks) {
  // Links go through the chain's second-set matrix (3x3 only), the sum of a
  // segment's two through the inverse of the shared matrix of a bone from
  // 128 on (here a scale by 2, so halved).
  put_chain(1, 2, 7);
  put_matrix(kSecondSet + 64 * 7, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {50, 50, 50, 1});
  put_v4(kLinks, {1, 0, 0, 0});
  put_v4(kLinks + 16, {2, 0, 4, 0});
  put_translation(kSharedMatrices + 64 * 2, {0, 0, 0, 1}, 2.0f);
  put_colliders({{5, 3}, {130, 5}});
  pass(kLinks);
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(second_calls.size(), 1u);
  expect_near(calls[0].direction, {0, 3, 4, 0});
  expect_near(second_calls[0].direction, {0, 1.5f, 2, 0});
  // Without links every collider gets the zero direction.
  calls.clear();
  second_calls.clear();
  pass(0);
  expect_near(calls[0].direction, {0, 0, 0, 0}, 0);
  expect_near(second_calls[0].direction, {0, 0, 0, 0}, 0);
}

TEST_F(ChainCollidersTest, MovesCarryFromSegmentToSegmentAndColliderToCollider) {
  // Every call lifts both ends by 1: the middle point of a 3-point strand
  // is lifted by both segments, and the second collider sees the first
  // one's result.
  push_y = 1;
  put_chain(1, 3);
  put_colliders({{0, 3}, {1, 5}});
  pass();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first[1], 1.0f);  // point 1, lifted by segment (0, 1)
  ASSERT_EQ(second_calls.size(), 2u);
  EXPECT_EQ(second_calls[0].first[1], 1.0f);
  EXPECT_EQ(second_calls[0].second[1], 2.0f);
  EXPECT_EQ(f32(kOffsets + 4), 2.0f);
  EXPECT_EQ(f32(kOffsets + 16 + 4), 4.0f);
  EXPECT_EQ(f32(kOffsets + 32 + 4), 2.0f);
}

TEST_F(ChainCollidersTest, MoreThanThirtyPointsLeaveTheChainAlone) {
  put_chain(1, 31);
  put_v4(kAnchors, {1e8f, 0, 0, 1});
  put_v4(kOffsets, {1, 0, 0, 0});
  put_colliders({{0, 3}});
  pass();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(f32(kOffsets), 1.0f);
}

}  // namespace
