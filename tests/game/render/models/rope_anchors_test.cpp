// Rope anchors of the two special items: no item leaves the points, item 275
// gives every rope both points from row 2, item 276 gives rope 0 both points
// from row 0 and ropes 1 and 2 only the first point (from the second and the
// first blend), later ropes nothing; the override word takes the item from
// the character's alternate second body slot.
#include "rope_chain_test.h"

namespace {

using velra::test::RopeChainTest;
using velra::test::V4;

class RopeAnchorTest : public RopeChainTest {
 protected:
  static constexpr uint32_t kVectors = 0x83E40000;  // a 16-byte array per table word
  static constexpr uint32_t kCharacter = 1;
  static constexpr uint32_t kMotionSlot = 2;
  static constexpr uint32_t kColumn = 3;  // character code 10

  void SetUp() override {
    RopeChainTest::SetUp();
    const uint32_t state = 0x833B8520 + 152 * kCharacter;
    put_u8(state + 1, 10);
    put_u8(state + 3, kMotionSlot);
    // Blend records of the motion slot: each blend returns its array's V[0].
    put_f32(0x833B4330 + 48 * kMotionSlot + 16, 1.0f);
    put_f32(0x833B4330 + 48 * kMotionSlot + 32, 1.0f);
    // Row r, column 3: the first table's array holds (r, 1, 0), the
    // second's (r, 2, 0).
    for (uint32_t r = 0; r < 3; ++r) {
      const uint32_t a = kVectors + 0x100 * r, b = a + 0x80;
      put_u32(0x82D65CD0 + 40 * r + 4 * kColumn, a);
      put_u32(0x82D65CE4 + 40 * r + 4 * kColumn, b);
      put_v4(a, {float(r), 1, 0, 0});
      put_v4(b, {float(r), 2, 0, 0});
    }
    put_v4(0x82D64EE0 + 16 * kColumn, {0, 0, -10, 0});
    put_u8(kSlot + 0xD83B, 1);
    put_u8(kSlot + 0xD83A, 4);
  }
  void item(uint16_t id) { put_u16(0x839473E4 + 20 * 4, id); }
  void anchors(uint32_t index) {
    put_v4(kRope + 12, {-1, -1, -1, -1});
    put_v4(kRope + 64, {-1, -1, -1, -1});
    ctx.r3 = kRope;
    ctx.r4 = index;
    ctx.r5 = kCharacter;
    sub_82483EA0(ctx, base);
  }
  V4 first() const { return v4(kRope + 12); }
  V4 second() const { return v4(kRope + 64); }
};

TEST_F(RopeAnchorTest, TheSpecialItemsSetTheEndPointsByRopeIndex) {
  const V4 untouched{-1, -1, -1, -1};
  struct Case {
    uint16_t id;
    uint32_t index;
    V4 first, second;
  } cases[] = {
      {275, 0, {2, 1, 10, -1}, {2, 2, 10, -1}}, {275, 5, {2, 1, 10, -1}, {2, 2, 10, -1}},
      {276, 0, {0, 1, 10, -1}, {0, 2, 10, -1}}, {276, 1, {1, 2, 10, -1}, untouched},
      {276, 2, {1, 1, 10, -1}, untouched},      {276, 3, untouched, untouched},
      {277, 0, untouched, untouched},
  };
  for (const Case& c : cases) {
    item(c.id);
    anchors(c.index);
    EXPECT_EQ(first(), c.first) << c.id << " " << c.index;
    EXPECT_EQ(second(), c.second) << c.id << " " << c.index;
  }
}

TEST_F(RopeAnchorTest, TheItemTableFollowsTheSlotOrTheOverride) {
  item(275);
  put_u8(kSlot + 0xD83B, 0);  // no item table
  anchors(0);
  EXPECT_EQ(first(), (V4{-1, -1, -1, -1}));
  put_u8(kSlot + 0xD83B, 2);  // the second table
  put_u16(0x83947744 + 20 * 4, 275);
  anchors(0);
  EXPECT_EQ(first(), (V4{2, 1, 10, -1}));
  // The override: the alternate second body index of the character, table 1.
  put_u8(kSlot + 0xD83B, 0);
  put_u32(0x83358654, 1);
  put_u8(0x833B4DA1 + 6 * kCharacter, 7);
  put_u16(0x839473E4 + 20 * 7, 276);
  anchors(0);
  EXPECT_EQ(first(), (V4{0, 1, 10, -1}));
}

}  // namespace
