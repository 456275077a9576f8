// Chain node collision: no list (or an empty one) leaves the offset bit for
// bit, the shapes of one bone share the point in that bone's space, a group
// is carried back only when a shape moved the point (the last always), and
// a non-empty list rewrites the offset even without a hit.
#include <vector>

#include "render/model_slots/model_slot_math_test.h"

namespace {

using velra::test::V4;

constexpr uint32_t kList = 0x83520000, kPivot = 0x83520400, kOffset = 0x83520420;
constexpr uint32_t kBoneTable = 0x83521000, kInverseTable = 0x83522000;
constexpr uint32_t kHandlers = 0x82C3A284;

class ChainCollisionTest : public velra::test::ModelSlotMathTest {
 protected:
  void SetUp() override {
    ModelSlotMathTest::SetUp();
    block_ = guest::stack_arg_address(static_cast<uint32_t>(ctx.r1), 4);
    put_u32(block_ + 5984, kBoneTable);
    put_u32(block_ + 5988, kInverseTable);
    // Type 1 pushes x by +1 and reports it; type 2 only looks; type 3 moves
    // y by +5 but reports nothing.
    for (uint32_t type = 1; type <= 3; ++type) {
      const uint32_t code = velra::test::kCodeBase + 0x100 + 0x10 * type;
      put_u32(kHandlers + 4 * type, code);
      fake(code, [this, type](PPCContext& c, uint8_t*) {
        const uint32_t q = static_cast<uint32_t>(c.r3);
        seen_.push_back(v4(q));
        parameters_.push_back(static_cast<uint32_t>(c.r4));
        lengths_.push_back(static_cast<float>(c.f1));
        if (type == 1) put_f32(q, f32(q) + 1.0f);
        if (type == 3) put_f32(q + 4, f32(q + 4) + 5.0f);
        c.r3 = type == 1 ? 1 : 0;
      });
    }
  }
  // A matrix that moves points by t; its inverse moves them back.
  void translation(uint32_t m, V4 t) {
    for (uint32_t i = 0; i < 16; ++i) put_f32(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    put_v4(m + 48, {t[0], t[1], t[2], 1});
  }
  void bone(uint32_t b, V4 t) {
    if (b < 128) {
      translation(kBoneTable + 64 * b, t);
      translation(kInverseTable + 64 * b, {-t[0], -t[1], -t[2], 0});
    } else {
      translation(block_ + 4096 + 64 * (b - 128), t);
      translation(block_ + 4736 + 64 * (b - 128), {-t[0], -t[1], -t[2], 0});
    }
  }
  void list(std::initializer_list<std::pair<uint8_t, uint8_t>> records) {
    uint32_t at = kList;
    for (const auto& [b, type] : records) {
      put_u8(at, b);
      put_u8(at + 1, type);
      at += 28;
    }
    put_u8(at, 0);
    put_u8(at + 1, 0xFF);
  }
  void collide(uint32_t shapes, V4 pivot, V4 offset) {
    put_v4(kPivot, pivot);
    put_v4(kOffset, offset);
    ctx.r3 = shapes;
    ctx.r5 = kPivot;
    ctx.r6 = kOffset;
    ctx.f1 = 0.75;
    sub_82478C28(ctx, base);
  }

  uint32_t block_ = 0;
  std::vector<V4> seen_;
  std::vector<uint32_t> parameters_;
  std::vector<float> lengths_;
};

TEST_F(ChainCollisionTest, NoListOrAnEmptyListLeavesTheOffsetBitForBit) {
  const uint32_t words[4] = {0x7FC01234, 0x80000001, 0x3F800001, 0xDEADBEEF};
  for (uint32_t shapes : {0u, kList}) {
    list({});
    for (uint32_t i = 0; i < 4; ++i) put_u32(kOffset + 4 * i, words[i]);
    put_v4(kPivot, {1, 2, 3, 4});
    ctx.r3 = shapes;
    ctx.r5 = kPivot;
    ctx.r6 = kOffset;
    sub_82478C28(ctx, base);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(u32(kOffset + 4 * i), words[i]) << shapes;
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(ChainCollisionTest, GroupsShareTheirBonesSpaceAndReturnOnlyWhenHit) {
  bone(2, {10, 0, 0, 0});
  bone(130, {0, 20, 0, 0});
  // Bone 2: push, look; bone 130: a move not reported; bone 2 again: look.
  list({{2, 1}, {2, 2}, {130, 3}, {2, 2}});
  collide(kList, {0, 0, 0, 9}, {1, 0, 0, 7});
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[0], (V4{-9, 0, 0, 1}));
  EXPECT_EQ(seen_[1], (V4{-8, 0, 0, 1}));   // moved by the earlier shape of the group
  EXPECT_EQ(seen_[2], (V4{2, -20, 0, 1}));  // the pushed point, in bone 130's space
  EXPECT_EQ(seen_[3], (V4{-8, 0, 0, 1}));   // bone 2 afresh; bone 130's move is lost
  EXPECT_EQ(parameters_, (std::vector<uint32_t>{kList + 4, kList + 32, kList + 60, kList + 88}));
  EXPECT_EQ(lengths_, (std::vector<float>(4, 0.75f)));
  EXPECT_EQ(v4(kOffset), (V4{2, 0, 0, 7}));  // three lanes written
}

TEST_F(ChainCollisionTest, ANonEmptyListRewritesTheOffsetWithoutAHit) {
  bone(3, {0.5f, 0, 0, 0});
  list({{3, 2}});
  // 1 + 1e-8 rounds to 1 on the way: the offset comes back as 0.
  collide(kList, {1, 0, 0, 0}, {1e-8f, 0, 0, 5});
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(v4(kOffset), (V4{0, 0, 0, 5}));
}

}  // namespace
