// The location set-ups: the ground description of the current slot's data
// block handed to the ground service, the condition word and the condition
// list, and the evaluation of the list's entries.
#include <vector>

#include "game_test.h"
#include "scene/location_scenes/location_setup.h"

namespace velra::test {
namespace {

namespace ls = velra::game::location_scenes;
using guest::r32;

constexpr uint32_t kSetupServiceClass = 0x83E00000;
constexpr uint32_t kSetupBlock = 0x83E01000;   // data block of slot 0
constexpr uint32_t kSetupBlock1 = 0x83E08000;  // data block of slot 1
constexpr uint32_t kSetupMethods = 0x82A79640;
constexpr uint32_t kConditionWord = 0x82E2DB40;

struct ServiceCall {
  uint32_t object, slot, r4, r5, r6, r7, r8, r10, stack84;
  double f[5];
  uint8_t first_result;  // result byte of the first entry when the call came
  uint32_t r9 = 0;
};

struct SetupCase {
  PPCFunc* routine;
  uint32_t first_count, second_count, arrays_float;
  uint32_t grid_floats[5];
  uint32_t columns, rows, conditions;
};

// The set-up of each class with the values its location data expects.
const SetupCase kSetupCases[] = {
    {sub_825CBAB0,
     97,
     136,
     0x823E9434,
     {0x82D79E2C, 0x821CD504, 0x82D79E2C, 0x821CD504, 0x821CE4A4},
     12,
     12,
     20},
    {sub_825D0578,
     59,
     89,
     0x821CB094,
     {0x82194778, 0x821E2778, 0x8219484C, 0x823EBDFC, 0x821CE4A4},
     24,
     22,
     64},
    {sub_825D3710,
     190,
     315,
     0x823EBDF8,
     {0x823EBDF0, 0x821CB630, 0x823EBDF4, 0x821E31A4, 0x821CE4A4},
     41,
     45,
     290},
    {sub_825D7038,
     4,
     2,
     0x823E9434,
     {0x823EBB34, 0x821CE5A0, 0x823EBDEC, 0x821CB124, 0x821CE4A4},
     38,
     26,
     122},
    {sub_826018B8,
     73,
     100,
     0x823EBDCC,
     {0x82D79E2C, 0x821CD504, 0x823EBDC8, 0x8228AD4C, 0x821CE4A4},
     12,
     9,
     148},
    {sub_82601E20,
     164,
     310,
     0x8228BA3C,
     {0x823EBB60, 0x821CE748, 0x823EBB60, 0x821CE748, 0x821CE4A4},
     52,
     52,
     40},
    {sub_82620B30,
     943,
     1729,
     0x823EBDA0,
     {0x823EBD98, 0x821CE4CC, 0x823EBD9C, 0x821CE848, 0x821CE4A4},
     49,
     39,
     386},
};

class LocationSetupTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const uint32_t slot : {0u, 2u, 4u}) {
      put_u32(kSetupServiceClass + 4 * slot, kSetupMethods + 4 * slot);
      fake(kSetupMethods + 4 * slot, [this, slot](PPCContext& c, uint8_t* b) {
        calls.push_back({r32(c.r3),
                         slot,
                         r32(c.r4),
                         r32(c.r5),
                         r32(c.r6),
                         r32(c.r7),
                         r32(c.r8),
                         r32(c.r10),
                         guest::load_u32(b, r32(c.r1) + 84),
                         {c.f1, c.f2, c.f3, c.f4, c.f5},
                         guest::load_u8(b, entries(kSetupBlock) + 11)});
        calls.back().r9 = r32(c.r9);
      });
    }
    put_u32(ls::kGroundService, kSetupServiceClass);
    put_u32(ls::kSecondGroundService, kSetupServiceClass);
    block(kSetupBlock, 0);
    block(kSetupBlock1, 1);
    put_u32(ls::kLocationData, kSetupBlock);
    put_u32(ls::kLocationData + 4, kSetupBlock1);
  }

  // A data block with two ground headers; header k sits at block + 0x40 +
  // 0x800k and its five records 0x100 apart from header + 0x100 on. The
  // entries of slot s's block differ in their values.
  void block(uint32_t p, uint32_t s) {
    put_u32(p, 0x40);
    put_u32(p + 4, 0x840);
    for (uint32_t k = 0; k < 2; ++k) {
      for (uint32_t w = 0; w < 5; ++w) put_u32(header(p, k) + 4 * w, 0x100 * (w + 1));
    }
    // Value A, value B, condition number A, condition number B.
    const uint8_t cases[][4] = {{5, 6, 0, 0}, {5, 6, 1, 1}, {5, 6, 1, 2}, {5, 6, 0, 3}};
    for (uint32_t e = 0; e < 4; ++e) {
      const uint32_t entry = entries(p) + 12 * e;
      put_u8(entry + 6, static_cast<uint8_t>(cases[e][0] + 10 * s));
      put_u8(entry + 7, static_cast<uint8_t>(cases[e][1] + 10 * s));
      put_u8(entry + 9, cases[e][2]);
      put_u8(entry + 10, cases[e][3]);
      put_u8(entry + 11, 0xEE);
    }
  }
  static uint32_t header(uint32_t p, uint32_t k) { return p + 0x40 + 0x800 * k; }
  static uint32_t record(uint32_t p, uint32_t k, uint32_t w) {
    return header(p, k) + 0x100 * (w + 1);
  }
  static uint32_t entries(uint32_t p) { return record(p, 0, 4); }
  uint8_t result(uint32_t e, uint32_t p = kSetupBlock) const {
    return u8(entries(p) + 12 * e + 11);
  }
  void evaluate_again(uint32_t mask) {
    put_u32(kConditionWord, mask);
    ctx.r3 = ls::kConditionList;
    sub_825BF590(ctx, base);
  }

  std::vector<ServiceCall> calls;
};

TEST_F(LocationSetupTest, EachClassHandsItsCountsFloatsAndRecordsToTheServiceInOrder) {
  for (const SetupCase& c : kSetupCases) {
    calls.clear();
    put_u32(kConditionWord, 0xF0);
    put_u32(ls::kConditionList, 0xA0);
    put_u32(ls::kConditionList + 16, 0xA1);
    // Distinct floats at every address the rows read.
    float value = 0.5f;
    for (const uint32_t a : {c.arrays_float, c.grid_floats[0], c.grid_floats[1], c.grid_floats[2],
                             c.grid_floats[3], c.grid_floats[4]}) {
      put_f32(a, value += 1.25f);
    }
    ctx.r3 = 0x12345678;  // not read
    c.routine(ctx, base);

    ASSERT_EQ(calls.size(), 3u);
    for (const ServiceCall& call : calls) EXPECT_EQ(call.object, ls::kGroundService);
    EXPECT_EQ(calls[0].slot, 2u);
    EXPECT_EQ(calls[0].r4, record(kSetupBlock, 0, 0));
    EXPECT_EQ(calls[0].r5, c.first_count);
    EXPECT_EQ(calls[0].r6, record(kSetupBlock, 0, 1));
    EXPECT_EQ(calls[0].r7, c.second_count);
    EXPECT_EQ(calls[0].f[0], f32(c.arrays_float));
    EXPECT_EQ(calls[1].slot, 4u);
    EXPECT_EQ(calls[1].r4, record(kSetupBlock, 0, 2));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(calls[1].f[i], f32(c.grid_floats[i])) << i;
    EXPECT_EQ(calls[1].r10, c.columns);
    EXPECT_EQ(calls[1].stack84, c.rows);
    EXPECT_EQ(calls[1].r8, c.rows);
    EXPECT_EQ(calls[2].slot, 0u);
    EXPECT_EQ(calls[2].r4, kConditionWord);
    EXPECT_EQ(calls[2].first_result, 0xEE);  // the list is evaluated after the service calls

    EXPECT_EQ(u32(kConditionWord), 1u);
    EXPECT_EQ(u32(ls::kConditionList), 0xA0u);  // +0 and +16 untouched
    EXPECT_EQ(u32(ls::kConditionList + 16), 0xA1u);
    EXPECT_EQ(u32(ls::kConditionList + 4), c.conditions);
    EXPECT_EQ(u32(ls::kConditionList + 8), record(kSetupBlock, 0, 3));
    EXPECT_EQ(u32(ls::kConditionList + 12), entries(kSetupBlock));
    // Condition 1 alone: both numbers 0 and 1 = 1 give A, 1 against 2 gives
    // A, 0 against 3 gives nothing.
    EXPECT_EQ(result(0), 5);
    EXPECT_EQ(result(1), 5);
    EXPECT_EQ(result(2), 5);
    EXPECT_EQ(result(3), 0);
    block(kSetupBlock, 0);  // fresh result bytes for the next class
  }
}

TEST_F(LocationSetupTest, SetUpsThatTestTheBlockDoNothingWithoutALoadedLocation) {
  put_u32(ls::kLocationData, 0);
  for (PPCFunc* routine : {sub_826018B8, sub_82601E20, sub_82601F30, sub_82620B30}) {
    put_u32(kConditionWord, 0xF0);
    put_u32(ls::kConditionList + 4, 0xA4);
    routine(ctx, base);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(u32(kConditionWord), 0xF0u);
    EXPECT_EQ(u32(ls::kConditionList + 4), 0xA4u);
  }
}

TEST_F(LocationSetupTest, LineObjectSceneHandsFourTimesTheSlotWithTheArrays) {
  put_u8(0x833B745F, 1);
  sub_82620B30(ctx, base);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].r8, 4u);
  EXPECT_EQ(calls[0].r4, record(kSetupBlock1, 0, 0));
  EXPECT_EQ(calls[1].r8, 39u);
  EXPECT_EQ(calls[1].r10, 49u);
}

TEST_F(LocationSetupTest, SecondEntryRunsTheSameSetUp) {
  sub_82601F30(ctx, base);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].r5, 164u);
  EXPECT_EQ(u32(ls::kConditionList + 4), 40u);
}

TEST_F(LocationSetupTest, EntriesFollowTheConditionWordWhenTheListIsEvaluatedAgain) {
  sub_825CBAB0(ctx, base);
  struct Case {
    uint32_t mask;
    uint8_t results[4];
  };
  const Case cases[] = {
      {0x0, {5, 0, 0, 0}},  // none on: only the entry without conditions
      {0x2, {5, 0, 6, 0}},  // condition 2 alone: B of the 1-2 entry
      {0x3, {5, 5, 0, 0}},  // 1 and 2 together: neither value
      {0x4, {5, 0, 0, 6}},  // condition 3 alone: B of the 0-3 entry
      {0x1, {5, 5, 5, 0}},
  };
  for (const Case& c : cases) {
    evaluate_again(c.mask);
    for (uint32_t e = 0; e < 4; ++e) EXPECT_EQ(result(e), c.results[e]) << c.mask << " " << e;
  }
}

TEST_F(LocationSetupTest, TheSlotByteSelectsTheDataBlock) {
  put_u8(0x833B745F, 1);
  sub_825D7038(ctx, base);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].r4, record(kSetupBlock1, 0, 0));
  EXPECT_EQ(calls[1].r4, record(kSetupBlock1, 0, 2));
  EXPECT_EQ(u32(ls::kConditionList + 12), entries(kSetupBlock1));
  EXPECT_EQ(result(0, kSetupBlock1), 15);
  EXPECT_EQ(result(0, kSetupBlock), 0xEE);  // slot 0's block untouched
}

TEST_F(LocationSetupTest, FurtherStagesFeedTheSecondServiceFromTheirOwnHeader) {
  static constexpr ls::GroundStage kSecond{ls::kSecondGroundService,          1, 7, 8, 0x83E00F00,
                                           {0x83E00F04, 0, 0, 0, 0x83E00F08}, 3, 9};
  static constexpr ls::GroundStage kStages[] = {kSecond};
  static constexpr ls::LocationSetupRow kRow{
      {ls::kGroundService, 0, 1, 2, 0x83E00F00, {0, 0, 0, 0, 0}, 4, 5}, 4, kStages};
  put_f32(0x83E00F04, 2.5f);
  put_f32(0x83E00F08, -1.0f);
  ls::location_setup(ctx, base, kRow);
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[3].object, ls::kSecondGroundService);
  EXPECT_EQ(calls[3].first_result, 5);  // after the list was evaluated
  EXPECT_EQ(calls[3].slot, 2u);
  EXPECT_EQ(calls[3].r4, record(kSetupBlock, 1, 0));
  EXPECT_EQ(calls[3].r6, record(kSetupBlock, 1, 1));
  EXPECT_EQ(calls[3].r5, 7u);
  EXPECT_EQ(calls[4].slot, 4u);
  EXPECT_EQ(calls[4].r4, record(kSetupBlock, 1, 2));
  EXPECT_EQ(calls[4].f[0], 2.5);
  EXPECT_EQ(calls[4].f[4], -1.0);
  EXPECT_EQ(calls[4].stack84, 9u);
  EXPECT_EQ(calls[5].slot, 0u);
  EXPECT_EQ(calls[5].r4, kConditionWord);

  // On its own a stage leaves the condition word and the list alone.
  calls.clear();
  put_u32(kConditionWord, 6);
  ls::ground_stage(ctx, base, kSecond);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(u32(kConditionWord), 6u);
  EXPECT_EQ(u32(ls::kConditionList + 4), 4u);
}

TEST_F(LocationSetupTest, PoolsideSecondStageAlsoHandsTheGridOffsetWordInR9) {
  put_u32(kConditionWord, 6);
  sub_825E7348(ctx, base);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].r4, record(kSetupBlock, 1, 0));
  EXPECT_EQ(calls[0].r5, 1673u);
  EXPECT_EQ(calls[0].r7, 2354u);
  EXPECT_EQ(calls[1].slot, 4u);
  EXPECT_EQ(calls[1].r4, record(kSetupBlock, 1, 2));
  EXPECT_EQ(calls[1].r8, 80u);
  EXPECT_EQ(calls[1].r9, 0x300u);  // the offset word itself, not the record's address
  EXPECT_EQ(calls[1].r10, 107u);
  EXPECT_EQ(calls[1].stack84, 80u);
  EXPECT_EQ(calls[2].r4, kConditionWord);
  EXPECT_EQ(u32(kConditionWord), 6u);  // no condition word reset, no list
  EXPECT_EQ(u32(ls::kConditionList + 4), 0u);
}

TEST_F(LocationSetupTest, TheServiceClassTableIsReadAgainForEveryCall) {
  constexpr uint32_t kOtherClass = kSetupServiceClass + 0x40;
  std::vector<uint32_t> other;
  for (const uint32_t slot : {0u, 4u}) {
    put_u32(kOtherClass + 4 * slot, kSetupMethods + 0x40 + 4 * slot);
    fake(kSetupMethods + 0x40 + 4 * slot,
         [&other, slot](PPCContext&, uint8_t*) { other.push_back(slot); });
  }
  // The arrays call switches the service to another class table.
  fake(kSetupMethods + 8,
       [this](PPCContext&, uint8_t*) { put_u32(ls::kGroundService, kOtherClass); });
  sub_825D0578(ctx, base);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(other, (std::vector<uint32_t>{4, 0}));
}

}  // namespace
}  // namespace velra::test
