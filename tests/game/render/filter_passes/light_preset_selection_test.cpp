// Choosing the light preset of the current place and view mode from either
// bank, and of an explicit group, view mode and list position.
#include "render/filter_passes/light_set_test.h"

namespace velra::test {
namespace {

namespace fp = game::filter_passes;
namespace env = game::filter_passes::environment;

// Plants preset lists and the words that describe the current place, runs a selection routine and
// compares the address it returns with that of the expected preset record. The place code gives
// the group, the view mode word picks a list in that group, and the descriptor's default position
// picks an entry of the list. Selection by current place also stores its choices in the
// environment, where the per-frame step later compares them with the place.
constexpr uint32_t kEnv = fp::kLightEnvironment;
constexpr uint32_t kSlotByte = 0x833B745F;
constexpr uint32_t kViewModeWord = 0x82E2DDD8;
constexpr uint32_t kOtherDescriptor = 0x82B9A100;

class LightPresetSelectionTest : public LightSetTest {
 protected:
  // Slot byte 3 with the given place code, and the default position of the
  // descriptor that code selects.
  void place(uint32_t code, uint32_t position) {
    put_u8(kSlotByte, 3);
    put_u8(fp::kPlaceCodes + 3, static_cast<uint8_t>(code));
    // Codes below 44 have two descriptors' worth of offset per code: slot 3 with code 7 reads
    // entry 3 + 14 = 17. From 44 on the slot alone is the index.
    const uint32_t index = code < 44 ? 3 + 2 * code : 3;
    put_u32(kPlaceDescriptors + 4 * index, kOtherDescriptor);
    put_u32(kOtherDescriptor + 72, position);
  }
  // Bank 0 runs the routine for bank A and any other value the one for bank B. The preset's
  // address comes back in r3.
  uint32_t select(uint32_t routine_bank) {
    ctx.r3 = kEnv;
    if (routine_bank == 0) {
      sub_82546BA0(ctx, base);
    } else {
      sub_82546CD0(ctx, base);
    }
    return static_cast<uint32_t>(ctx.r3);
  }
};

TEST_F(LightPresetSelectionTest, CurrentPlaceAndViewModeChooseFromEitherBank) {
  const fp::LightPresetBank banks[2] = {fp::kBankA, fp::kBankB};
  for (uint32_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(b);
    set_list(banks[b], 7, 2, {11, 12, 13}, 3);
    place(7, 2);
    put_u32(kViewModeWord, 2);
    // The marker proves that the selection leaves the slot word alone; the per-frame step is what
    // fills it.
    put_u32(kEnv + env::kSlot, 0xABCD);
    EXPECT_EQ(select(b), fp::preset_light_set(banks[b], 13));
    EXPECT_EQ(u32(kEnv + env::kGroup), 7u);
    EXPECT_EQ(u32(kEnv + env::kViewMode), 2u);
    EXPECT_EQ(u32(kEnv + env::kPosition), 2u);
    EXPECT_EQ(u32(kEnv + env::kSlot), 0xABCDu) << "the slot word is not the selection's";
  }
}

TEST_F(LightPresetSelectionTest, OutOfRangeInputsFallBackToTheirFirstChoice) {
  struct Case {
    const char* what;
    uint32_t code, view_mode_word, position;
    uint32_t group, view_mode, stored_position, record;
  } cases[] = {
      {"view mode word 4 counts as 3", 5, 4, 1, 5, 3, 1, 31},
      {"view mode word 0xFFFFFFFF counts as 3", 5, 0xFFFFFFFFu, 0, 5, 3, 0, 30},
      {"place code 44 picks group 0", 44, 1, 1, 0, 1, 1, 41},
      {"place code 200 picks group 0", 200, 1, 0, 0, 1, 0, 40},
      {"a position at the count picks 0", 5, 3, 2, 5, 3, 0, 30},
      {"a position past the count picks 0", 5, 3, 9, 5, 3, 0, 30},
  };
  // Group 5 holds records in the thirties and group 0 records in the forties, so the returned
  // record also tells which group was used.
  set_list(fp::kBankA, 5, 3, {30, 31}, 2);
  set_list(fp::kBankA, 0, 1, {40, 41}, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.code, c.position);
    put_u32(kViewModeWord, c.view_mode_word);
    EXPECT_EQ(select(0), fp::preset_light_set(fp::kBankA, c.record));
    EXPECT_EQ(u32(kEnv + env::kGroup), c.group);
    EXPECT_EQ(u32(kEnv + env::kViewMode), c.view_mode);
    EXPECT_EQ(u32(kEnv + env::kPosition), c.stored_position);
  }
}

TEST_F(LightPresetSelectionTest, EmptyGroupStillReadsTheFirstWordOfItsList) {
  // Position 0 is already at the count of an empty list, so it falls back to 0 and entry 0 is read
  // without another check. The entry must therefore hold a valid record number.
  set_list(fp::kBankB, 9, 0, {77}, 0);
  place(9, 0);
  put_u32(kViewModeWord, 0);
  EXPECT_EQ(select(1), fp::preset_light_set(fp::kBankB, 77));
  EXPECT_EQ(u32(kEnv + env::kPosition), 0u);
}

TEST_F(LightPresetSelectionTest, PerFrameStepRewritesTheSelectionAfterAnUnlimitedCode) {
  set_list(fp::kBankA, 0, 1, {40}, 1);
  // Code 50 is past the last group, so the selection stores group 0. The step then finds 50
  // different from 0 and stores the unlimited code.
  place(50, 0);
  put_u32(kViewModeWord, 1);
  select(0);
  ASSERT_EQ(u32(kEnv + env::kGroup), 0u);
  ctx.r3 = kEnv;
  sub_82546280(ctx, base);
  EXPECT_EQ(u32(kEnv + env::kGroup), 50u) << "the step compares with the unlimited code";
  EXPECT_EQ(u32(kEnv + env::kSlot), 3u);
}

TEST_F(LightPresetSelectionTest, ExplicitSelectionLimitsGroupAndPosition) {
  set_list(fp::kBankA, 0, 2, {50, 51}, 2);
  set_list(fp::kBankA, 6, 2, {60, 61, 62}, 3);
  struct Case {
    int32_t group, position;
    uint32_t record;
  } cases[] = {{6, 1, 61}, {-1, 1, 51}, {44, 0, 50}, {6, 3, 60}, {6, 2, 62}};
  // Groups -1 and 44 both become group 0, hence records 51 and 50. Position 3 in a list of three
  // becomes 0, while 2, the last valid position, stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.position);
    ctx.r4 = static_cast<uint32_t>(c.group);
    ctx.r5 = 2;
    ctx.r6 = static_cast<uint32_t>(c.position);
    sub_82546C70(ctx, base);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), fp::preset_light_set(fp::kBankA, c.record));
  }
}

}  // namespace
}  // namespace velra::test
