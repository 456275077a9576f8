// The small methods of the double-buffered instance matrix list: append and
// clear by slot (shared storage, full slots), the block getters and the
// methods on the draw slot and the current slot.
#include "instance_lists_test.h"

namespace velra::test {
namespace {

class InstanceMatrixListTest : public InstanceListFixture {
 protected:
  void SetUp() override {
    InstanceListFixture::SetUp();
    put_u32(kList + 4, 2);
    put_u32(kList + 8, kMatrices);
    put_u32(kList + 12, kFloats);
  }
  // A matrix whose floats are tag + i.
  uint32_t matrix(float tag) {
    const uint32_t at = 0x83E13000 + 0x40 * uint32_t(tag);
    for (uint32_t i = 0; i < 16; ++i) put_f32(at + 4 * i, tag + i);
    return at;
  }
  uint32_t append(uint32_t slot, float tag, double f) {
    ctx.r3 = kList;
    ctx.r4 = slot;
    ctx.r5 = matrix(tag);
    ctx.f1 = f;
    sub_825AD8F0(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t count(uint32_t slot) const { return u32(kList + 132 + 4 * slot); }
};

TEST_F(InstanceMatrixListTest, FullSlotRefusesAndSlotsShareTheStorage) {
  const struct {
    uint32_t slot;
    float tag;
    uint32_t result, count0, count1;
    int index;  // entry written, -1 for none
  } steps[] = {
      {0, 1, 1, 1, 0, 0},
      {0, 2, 1, 2, 0, 1},
      {0, 3, 0, 2, 0, -1},  // the third is refused
      {1, 4, 1, 2, 1, 0},   // over slot 0's entry 0
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.tag);
    const auto before = bytes(kMatrices, 128);
    EXPECT_EQ(append(s.slot, s.tag, 0.5 * s.tag), s.result);
    EXPECT_EQ(count(0), s.count0);
    EXPECT_EQ(count(1), s.count1);
    if (s.index < 0) {
      EXPECT_EQ(bytes(kMatrices, 128), before);
      continue;
    }
    EXPECT_EQ(bytes(kMatrices + 64 * s.index, 64), bytes(matrix(s.tag), 64));
    EXPECT_EQ(f32(kFloats + 4 * s.index), 0.5f * s.tag);
  }
  // Clearing slot 0 changes only its count.
  const auto stored = bytes(kMatrices, 128);
  ctx.r3 = kList;
  ctx.r4 = 0;
  sub_825AD8C0(ctx, base);
  EXPECT_EQ(count(0), 0u);
  EXPECT_EQ(count(1), 1u);
  EXPECT_EQ(bytes(kMatrices, 128), stored);
  EXPECT_EQ(append(0, 5, 1.0), 1u);
}

TEST_F(InstanceMatrixListTest, NoCapacityRefusesAndNoFloatArrayStillTakesMatrices) {
  put_u32(kList + 4, 0);
  EXPECT_EQ(append(0, 1, 2.0), 0u);
  EXPECT_EQ(count(0), 0u);
  EXPECT_EQ(u32(kMatrices), 0u);

  put_u32(kList + 4, 2);
  put_u32(kList + 12, 0);
  EXPECT_EQ(append(0, 1, 2.0), 1u);
  EXPECT_EQ(bytes(kMatrices, 64), bytes(matrix(1), 64));
  EXPECT_EQ(u32(kFloats), 0u);
}

TEST_F(InstanceMatrixListTest, CurrentSlotMethodsFollowTheFlip) {
  ctx.r3 = kList;
  sub_825AD850(ctx, base);
  EXPECT_EQ(ctx.r3, kList + 60u);
  ctx.r3 = kList;
  sub_825AD858(ctx, base);
  EXPECT_EQ(ctx.r3, kList + 124u);

  put_u32(kList + 44, 1);
  put_u32(kList + 48, 1);
  ctx.r3 = kList;
  sub_825AD870(ctx, base);
  EXPECT_EQ(ctx.r3, 1u);
  ctx.r3 = kList;
  sub_825AD860(ctx, base);
  EXPECT_EQ(u32(kList + 44), 0u);
  EXPECT_EQ(u32(kList + 48), 0u);

  for (const uint32_t expected : {1u, 0u, 1u}) {
    ctx.r3 = kList;
    sub_825AD880(ctx, base);
    EXPECT_EQ(ctx.r3, expected);
    ctx.r3 = kList;
    sub_825AD878(ctx, base);
    EXPECT_EQ(ctx.r3, expected);
    // The append, count and clear of the current slot go to that slot.
    ctx.r3 = kList;
    ctx.r4 = matrix(7);
    ctx.f1 = 3.0;
    sub_825AD970(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(count(expected), 1u);
    EXPECT_EQ(f32(kFloats), 3.0f);
    ctx.r3 = kList;
    sub_825AD8A8(ctx, base);
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(count_slots.back(), expected);
    ctx.r3 = kList;
    sub_825AD8D8(ctx, base);
    EXPECT_EQ(count(expected), 0u);
  }
}

}  // namespace
}  // namespace velra::test
