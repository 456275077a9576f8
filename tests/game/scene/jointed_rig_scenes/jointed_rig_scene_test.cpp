// The jointed-rig scene's location set-up: both grounds handed to their
// services with their own counts, floats and grid sizes, the condition word
// reset before the primary ground only, and the 292 conditions resolved with
// numbers above 32 never on.
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/location_setup.h"

namespace velra::test {
namespace {

namespace ls = velra::game::location_scenes;
using guest::r32;

constexpr uint32_t kJrServiceClass = 0x83E40000;
constexpr uint32_t kJrMethods = 0x82500400;  // fake service methods
constexpr uint32_t kJrBlock = 0x83E41000;    // data block of slot 2
constexpr uint32_t kJrConditionWord = 0x82E2DB40;

// One service call as it looked on entry. The word at r1 + 84 is an argument passed on the stack
// after those in registers, and must be read during the call, while the caller's frame is still in
// place.
struct JrServiceCall {
  uint32_t object, slot, r4, r5, r6, r7, r10, stack84;
  double f1, f5;
};

class JointedRigSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Both services share this class, so the slot says which method ran and the object in r3 says
    // which ground's service it ran on.
    for (const uint32_t slot : {0u, 2u, 4u}) {
      put_u32(kJrServiceClass + 4 * slot, kJrMethods + 4 * slot);
      fake(kJrMethods + 4 * slot, [this, slot](PPCContext& c, uint8_t* b) {
        calls.push_back({r32(c.r3), slot, r32(c.r4), r32(c.r5), r32(c.r6), r32(c.r7), r32(c.r10),
                         guest::load_u32(b, r32(c.r1) + 84), c.f1, c.f5});
      });
    }
    put_u32(ls::kGroundService, kJrServiceClass);
    put_u32(ls::kSecondGroundService, kJrServiceClass);
    put_u8(0x833B745F, 2);
    // The byte 2 put at 0x833B745F selects this word, at 4 * 2 from the start of the location
    // data.
    put_u32(ls::kLocationData + 8, kJrBlock);
    // Two ground headers at +0x40 and +0x840; their five records 0x100 apart.
    put_u32(kJrBlock, 0x40);
    put_u32(kJrBlock + 4, 0x840);
    // The five words are offsets from their own header, not from the block, so the same values
    // lead to different records: record(1, 2) lies at kJrBlock + 0x840 + 0x300.
    for (uint32_t k = 0; k < 2; ++k) {
      for (uint32_t w = 0; w < 5; ++w) put_u32(header(k) + 4 * w, 0x100 * (w + 1));
    }
    put_f32(0x823EBB38, 2.5f);
    put_f32(0x82194780, 7.0f);
    put_f32(0x821CE4A4, 3.0f);
    put_f32(0x82063DE0, 1.0f);
  }
  static uint32_t header(uint32_t k) { return kJrBlock + 0x40 + 0x800 * k; }
  static uint32_t record(uint32_t k, uint32_t w) { return header(k) + 0x100 * (w + 1); }
  static uint32_t entry(uint32_t e) { return record(0, 4) + 12 * e; }

  std::vector<JrServiceCall> calls;
};

TEST_F(JointedRigSetupTest, EntryLoadsThePrimaryThenTheSecondGround) {
  // A seed other than 1 makes the reset visible. The second ground's test uses the same seed to
  // show that it survives there.
  put_u32(kJrConditionWord, 0xF0);
  sub_82613428(ctx, base);
  ASSERT_EQ(calls.size(), 6u);
  const uint32_t services[] = {ls::kGroundService, ls::kSecondGroundService};
  const uint32_t counts[][2] = {{453, 784}, {471, 808}};
  const uint32_t grids[][2] = {{54, 66}, {107, 127}};
  const double last_float[] = {3.0, 1.0};
  for (uint32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    // A ground takes three calls, through slots 2, 4 and 0 in that order, so the second ground's
    // calls start at index 3.
    const JrServiceCall* c = &calls[3 * k];
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(c[i].object, services[k]);
    EXPECT_EQ(c[0].slot, 2u);
    EXPECT_EQ(c[0].r4, record(k, 0));
    EXPECT_EQ(c[0].r5, counts[k][0]);
    EXPECT_EQ(c[0].r6, record(k, 1));
    EXPECT_EQ(c[0].r7, counts[k][1]);
    EXPECT_EQ(c[0].f1, 2.5);
    EXPECT_EQ(c[1].slot, 4u);
    EXPECT_EQ(c[1].r4, record(k, 2));
    EXPECT_EQ(c[1].f1, 7.0);
    EXPECT_EQ(c[1].f5, last_float[k]);
    EXPECT_EQ(c[1].r10, grids[k][0]);
    EXPECT_EQ(c[1].stack84, grids[k][1]);
    EXPECT_EQ(c[2].slot, 0u);
    EXPECT_EQ(c[2].r4, kJrConditionWord);
  }
  // Only bit 0 is set, which is condition 1; the resolved entries depend on this word.
  EXPECT_EQ(u32(kJrConditionWord), 1u);
  EXPECT_EQ(u32(ls::kConditionList + 4), 292u);
  EXPECT_EQ(u32(ls::kConditionList + 8), record(0, 3));
  EXPECT_EQ(u32(ls::kConditionList + 12), record(0, 4));
}

TEST_F(JointedRigSetupTest, SecondGroundLeavesTheConditionWordAndList) {
  put_u32(kJrConditionWord, 0xF0);
  put_u32(ls::kConditionList + 4, 7);
  sub_82613330(ctx, base);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].object, ls::kSecondGroundService);
  EXPECT_EQ(u32(kJrConditionWord), 0xF0u);
  EXPECT_EQ(u32(ls::kConditionList + 4), 7u);
}

TEST_F(JointedRigSetupTest, ConditionsResolveAgainstConditionOneAlone) {
  // Value A 5, value B 6; the condition numbers of A and B.
  const struct {
    // A wins when its condition is on, and also when both numbers are 0. Otherwise B wins if its
    // condition is on, and the result is 0 if neither is. A single 0 is no free pass: {0, 33}
    // gives 0. The numbers 33 and 65 would fold onto condition 1 if reduced modulo 32, and then
    // {33, 1} and {65, 1} would give 5 instead of 6.
    uint8_t a, b, result;
  } cases[] = {{1, 0, 5}, {0, 0, 5},  {2, 0, 0},  {0, 1, 6},   {1, 1, 5},  {1, 2, 5},
               {2, 1, 6}, {33, 0, 0}, {0, 33, 0}, {33, 33, 0}, {65, 1, 6}, {33, 1, 6}};
  for (uint32_t e = 0; e < std::size(cases); ++e) {
    put_u8(entry(e) + 6, 5);
    put_u8(entry(e) + 7, 6);
    put_u8(entry(e) + 9, cases[e].a);
    put_u8(entry(e) + 10, cases[e].b);
    // 0xEE is neither value nor 0, so a result byte that was never written cannot pass for a
    // resolved one.
    put_u8(entry(e) + 11, 0xEE);
  }
  // Index 292 is the first past the 292 resolved entries, and 291 is the last one inside.
  put_u8(entry(292) + 6, 5);  // beyond the count: not resolved
  put_u8(entry(292) + 11, 0xEE);
  sub_82613218(ctx, base);
  for (uint32_t e = 0; e < std::size(cases); ++e) {
    EXPECT_EQ(u8(entry(e) + 11), cases[e].result) << int(cases[e].a) << " " << int(cases[e].b);
  }
  EXPECT_EQ(u8(entry(292) + 11), 0xEE);
  EXPECT_EQ(u8(entry(291) + 11), 0u);  // the last entry, all zero: value A = 0
}

}  // namespace
}  // namespace velra::test
