// Light preset look-up and application: the selection rule's replacements,
// the preset and fog record each mode of the environment applies, and the
// script's selection of a keyed transition.
#include "render/filter_passes/light_set_test.h"

namespace velra::test {
namespace {

namespace fp = game::filter_passes;
namespace env = game::filter_passes::environment;

constexpr uint32_t kEnv = fp::kLightEnvironment;

// Gives a few records known marks, then reads those marks back to see which record a routine
// chose. Record n of bank A shows as 0x1000 + n in a light set and as 0x2000 + n in a fog record.
// Tests put the environment's fields in place with select() and then run a routine on it.
class CameraPresetsTest : public LightSetTest {
 protected:
  void SetUp() override {
    LightSetTest::SetUp();
    // Group 0, view mode 1: records 4, 5, 6; group 10, view mode 1: 7, 8.
    set_list(fp::kBankA, 0, 1, {4, 5, 6}, 3);
    set_list(fp::kBankA, 10, 1, {7, 8}, 2);
    set_list(fp::kBankB, 0, 1, {14, 15}, 2);
    // Bank B has only one entry here where bank A has two, so the same position can be valid in
    // one bank and past the count in the other.
    set_list(fp::kBankB, 10, 1, {17}, 1);
    for (uint32_t n : {4u, 5u, 6u, 7u, 8u}) mark_presets(fp::kBankA, n);
    for (uint32_t n : {14u, 15u, 17u}) mark_presets(fp::kBankB, n);
  }
  // Only stores the fields; nothing is applied until a routine such as the one in reapply() runs.
  // A group or position of -1 is stored as 0xFFFFFFFF.
  void select(uint32_t mode, int32_t group, uint32_t view_mode, int32_t position) {
    put_u32(kEnv + env::kMode, mode);
    put_u32(kEnv + env::kGroup, static_cast<uint32_t>(group));
    put_u32(kEnv + env::kViewMode, view_mode);
    put_u32(kEnv + env::kPosition, static_cast<uint32_t>(position));
  }
  void reapply() {
    ctx.r3 = kEnv;
    sub_825463F0(ctx, base);
  }
  // Both look-up routines take the same registers and return the address of a light set in r3. The
  // view mode is fixed at 1, the one SetUp fills lists for.
  uint32_t look_up(void (*routine)(PPCContext&, uint8_t*), int32_t group, int32_t position) {
    ctx.r3 = kEnv;
    ctx.r4 = static_cast<uint32_t>(group);
    ctx.r5 = 1;
    ctx.r6 = static_cast<uint32_t>(position);
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  // Marks of what the environment applied last: the applied light set, the
  // preset copy and the fog copy.
  struct Applied {
    uint32_t light_set, preset, fog;
    bool operator==(const Applied&) const = default;
  };
  // The mark of a light set is its word at +12 and that of a fog record its word at +40, the same
  // words that the tests below overwrite by hand.
  Applied applied() const {
    return {light_set_mark(fp::kAppliedLightSet), light_set_mark(kEnv + env::kPreset),
            fog_mark(kEnv + env::kFog)};
  }
};

TEST_F(CameraPresetsTest, SelectionRuleReplacesGroupsAndPositionsOutOfRange) {
  // Group and position are corrected one after the other. For {44, 2} the group becomes 0; bank A
  // has three entries there and gives record 6, but bank B has two, so position 2 falls back to
  // entry 0, record 14.
  struct Case {
    int32_t group, position;
    uint32_t bank_a, bank_b;
  } cases[] = {
      {0, 1, 5, 15},  {10, 1, 8, 17},  // position 1 of bank B group 10 is past its count
      {44, 2, 6, 14}, {-1, 2, 6, 14},  // groups 44 and -1 act as group 0
      {0, 3, 4, 14},  {0, -1, 4, 14},  // a position at the count, or below 0, takes entry 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.position);
    EXPECT_EQ(look_up(sub_82546C70, c.group, c.position),
              fp::preset_light_set(fp::kBankA, c.bank_a));
    EXPECT_EQ(look_up(sub_82546DA0, c.group, c.position),
              fp::preset_light_set(fp::kBankB, c.bank_b));
  }
}

TEST_F(CameraPresetsTest, EmptyListStillTakesItsFirstWord) {
  // With a count of 0, position 0 is already at the count and falls back to entry 0. That word is
  // read without regard to the count, so record 6 is still found.
  set_list(fp::kBankA, 3, 1, {6}, 0);
  EXPECT_EQ(look_up(sub_82546C70, 3, 0), fp::preset_light_set(fp::kBankA, 6));
}

TEST_F(CameraPresetsTest, PresetModeAppliesThePresetAndItsFog) {
  for (int32_t group : {0, 44, -1}) {
    SCOPED_TRACE(group);
    select(2, group, 1, 1);
    reapply();
    EXPECT_EQ(applied(), (Applied{0x1005, 0x1005, 0x2005})) << "group 0, position 1: record 5";
    // The fog vector receives the record's own number as a float.
    EXPECT_EQ(f32(0x83DC78C8), 5.0f) << "the fog record reached the fog vector";
  }
  select(2, 10, 1, 0);
  reapply();
  EXPECT_EQ(applied(), (Applied{0x1007, 0x1007, 0x2007}));
}

TEST_F(CameraPresetsTest, OtherModesApplyNothing) {
  for (uint32_t mode : {0u, 1u, 4u}) {
    SCOPED_TRACE(mode);
    select(mode, 10, 1, 0);
    // Each destination gets its own sentinel, so a write to one of them in these modes would show.
    put_u32(fp::kAppliedLightSet + 12, 0xAA);
    put_u32(kEnv + env::kPreset + 12, 0xBB);
    put_u32(kEnv + env::kFog + 40, 0xCC);
    put_f32(0x83DC78C8, -1.0f);
    reapply();
    EXPECT_EQ(applied(), (Applied{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(f32(0x83DC78C8), -1.0f);
  }
}

TEST_F(CameraPresetsTest, TransitionModeAppliesTheChosenBlockOrThePreset) {
  // Different marks in the two blocks show which one the block choice picked.
  put_u32(kEnv + env::kBlockA + fp::kTransitionLightSet + 12, 0xA0);
  put_u32(kEnv + env::kBlockB + fp::kTransitionLightSet + 12, 0xB0);
  // When the set flag is 1, the applied light set comes from block A or B and the preset copy
  // keeps its 0xEE, yet the fog still comes from the preset, record 8. A flag of 2 does not count
  // as set and takes the preset path.
  struct Case {
    uint32_t transition_set, block_choice;
    Applied expected;
  } cases[] = {
      {1, 0, {0xA0, 0xEE, 0x2008}},
      {1, 1, {0xB0, 0xEE, 0x2008}},
      {0, 1, {0x1008, 0x1008, 0x2008}},  // not set: the preset as in mode 2
      {2, 0, {0x1008, 0x1008, 0x2008}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.transition_set << " " << c.block_choice);
    select(3, 10, 1, 1);
    put_u32(kEnv + env::kTransitionSet, c.transition_set);
    put_u32(kEnv + env::kBlockChoice, c.block_choice);
    // The preset path overwrites this mark with 0x1008, so it is planted again for each case.
    put_u32(kEnv + env::kPreset + 12, 0xEE);
    reapply();
    EXPECT_EQ(applied(), c.expected);
    EXPECT_EQ(u32(kEnv + env::kMode), 3u) << "the mode is the script's to change";
  }
}

TEST_F(CameraPresetsTest, SlotPresetTakesTheSlotsPlaceCode) {
  constexpr uint32_t kSlot = 9;
  // The position stays 1 throughout: code 10 gives the second entry of group 10, record 8, while
  // 44 and 255 give the second entry of group 0, record 5.
  struct Case {
    uint8_t code;
    uint32_t record;
  } cases[] = {{10, 8}, {44, 5}, {255, 5}};  // place codes above 43 act as group 0
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.code});
    put_u8(fp::kPlaceCodes + kSlot, c.code);
    // Group 3 differs from each group the place codes lead to, so the check below can tell if the
    // routine stored its group in the environment.
    select(2, 3, 1, 1);
    ctx.r3 = kEnv;
    ctx.r4 = kSlot;
    sub_82546658(ctx, base);
    EXPECT_EQ(applied(), (Applied{0x1000 + c.record, 0x1000 + c.record, 0x2000 + c.record}));
    EXPECT_EQ(u32(kEnv + env::kGroup), 3u) << "the group is not stored";
    EXPECT_EQ(u32(kEnv + env::kSlot), 0u);
  }
}

TEST_F(CameraPresetsTest, ScriptSelectionsKeepTheirRun) {
  const uint32_t entry7 = fp::kTransitionTable + 7 * fp::kTransitionBlockSize;
  // The header is 18 words, 72 bytes: three words for each of six elements.
  for (uint32_t i = 0; i < 18; ++i) put_u32(entry7 + 4 * i, 0x700 + i);
  put_u32(entry7 + 72, 0xDEAD);  // beyond the header: not copied
  // An entry left from before the run. The first entry must become 5, the first one selected, and
  // not this 2.
  put_u32(kEnv + env::kEntryA, 2);
  // Selecting 5 and then 7 leaves 7 as the current entry, 5 as both the first and the previous
  // one, and a count of 2.
  for (uint32_t entry : {5u, 7u}) {
    ctx.r3 = kEnv;
    ctx.r4 = entry;
    sub_82546A98(ctx, base);
  }
  EXPECT_EQ(u32(kEnv + env::kMode), 3u);
  EXPECT_EQ(u32(kEnv + env::kEntryA), 7u);
  EXPECT_EQ(u32(kEnv + env::kFirstEntry), 5u);
  EXPECT_EQ(u32(kEnv + env::kPreviousEntry), 5u);
  EXPECT_EQ(u32(kEnv + env::kSelectionCount), 2u);
  EXPECT_EQ(bytes(kEnv + env::kBlockA, 72), bytes(entry7, 72));
  EXPECT_EQ(u32(kEnv + env::kBlockA + 72), 0u);
}

}  // namespace
}  // namespace velra::test
