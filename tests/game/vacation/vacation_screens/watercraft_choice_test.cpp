// The watercraft choice before the race: stepping over the owned crafts, the
// preparation, the closing fade and the race set-up with the chosen craft.
#include "game_test.h"
#include "sound_probe.h"
#include "ui/photo_mode/minigame_session.h"

namespace velra::test {
namespace {

constexpr uint32_t kChoiceState = 0x83973CD4, kShown = 0x83986D80;
constexpr uint32_t kGirlCode = 0x83989EA9, kCodeGirls = 0x82BE4B58;
constexpr uint32_t kDefaults = 0x83989EFB, kOwned = 0x83988180;
constexpr uint32_t kView = 0x83420380, kRacerCraft = 0x834CD974;
constexpr uint32_t kFadeStep = 0x82064494, kZero = 0x823E9434;
constexpr uint32_t kGirl = 4;

class WatercraftChoiceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The girl is found in two steps: code 7 picks entry 7 of the table, and that entry holds girl
    // 4.
    put_u8(kGirlCode, 7);
    put_u8(kCodeGirls + 7, kGirl);
  }
  void own(uint32_t girl, std::initializer_list<uint32_t> crafts) {
    uint64_t mask = 0;
    for (uint32_t k : crafts) mask |= uint64_t{1} << k;
    // The girls' masks lie 312 bytes apart, so girl 4 has hers at offset 1248. The write replaces
    // the whole mask, so crafts from an earlier call are gone.
    put_u64(kOwned + 312 * girl, mask);
  }
  uint32_t step(uint32_t girl, uint32_t index, int32_t by) {
    ctx.r3 = girl;
    ctx.r4 = index;
    // A negative step has to fill the upper half of the 64-bit register too, or -1 would arrive
    // there as a large positive number.
    ctx.r5 = guest::sign_extend(by);
    sub_826E5178(ctx, base);
    return guest::r32(ctx.r3);
  }
  uint32_t choice_step() {
    sub_826E4AF8(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(WatercraftChoiceTest, SteppingVisitsOwnedCraftsAndWraps) {
  own(kGirl, {3, 10, 62});
  // Bit 63 lies past the 63 crafts and is never visited.
  put_u64(kOwned + 312 * kGirl, u64(kOwned + 312 * kGirl) | uint64_t{1} << 63);
  // A step counts owned crafts, not indexes: 10 by -4 goes over 3, 62 and 10 to 3. The start need
  // not be owned, as 0 by 1 lands on 3.
  struct {
    uint32_t from;
    int32_t by;
    uint32_t to;
  } const cases[] = {{10, 1, 62}, {62, 1, 3}, {3, -1, 62}, {3, 2, 62}, {10, -4, 3}, {0, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.by);
    EXPECT_EQ(step(kGirl, c.from, c.by), c.to);
  }
  own(1, {12});
  EXPECT_EQ(step(1, 12, 1), 12u) << "a single craft";
  EXPECT_EQ(step(2, 40, -3), 40u) << "no craft";
}

TEST_F(WatercraftChoiceTest, PreparationShowsTheDefaultAndASingleCraftClearsTheMarks) {
  own(kGirl, {9});
  put_u8(kDefaults + kGirl, 9);
  // The state and both marks start away from the expected 0, so the checks prove that the
  // preparation wrote them.
  put_u32(kChoiceState, 3);
  put_u8(0x83420330, 1);
  put_u8(0x83420331, 1);
  sub_826E49E8(ctx, base);
  EXPECT_EQ(guest::r32(ctx.r3), 0u);
  EXPECT_EQ(u32(kChoiceState), 0u);
  EXPECT_EQ(u32(kShown), 9u);
  EXPECT_EQ(u8(0x83420330), 0);
  EXPECT_EQ(u8(0x83420331), 0);
}

TEST_F(WatercraftChoiceTest, TheFadeEndsInTheRaceSetUpWithTheSplitCraft) {
  put_f32(kFadeStep, 0.25f);
  put_f32(kZero, 0.0f);
  put_f32(0x82063DE0, 1.0f);  // the item view's top level
  put_u32(kChoiceState, 4);
  // 0.375 less 0.25 leaves 0.125; the next step would give -0.125 and is held at 0. These
  // fractions are exact in binary, so the floats can be compared for equality.
  put_f32(kView + 172, 0.375f);
  put_u32(kView + 176, 2);
  EXPECT_EQ(choice_step(), 0u);
  EXPECT_EQ(f32(kView + 172), 0.125f);
  EXPECT_EQ(choice_step(), 0u);
  EXPECT_EQ(f32(kView + 172), 0.0f) << "not below the floor";
  EXPECT_EQ(u32(kChoiceState), 5u);
  // 62 is 8 times 7 plus 6: the racer gets the remainder 6, while the girl's default keeps the
  // full index 62.
  put_u32(kShown, 62);
  EXPECT_EQ(choice_step(), 1u);
  EXPECT_EQ(u32(kRacerCraft), 6u) << "62 mod 7";
  EXPECT_EQ(u8(kDefaults + kGirl), 62);
  EXPECT_EQ(choice_step(), 1u) << "state 5 repeats";

  // A fade counter already at 0 ends the fade instead of running down.
  put_u32(kChoiceState, 4);
  put_u32(kView + 176, 0);
  choice_step();
  EXPECT_EQ(u32(kChoiceState), 5u);
}

TEST_F(WatercraftChoiceTest, TheChoiceStartsOnceTheCraftsModelIsLoaded) {
  put_u32(kChoiceState, 0);
  put_u32(kView + 152, 5);
  // With 5 at kView + 152, an entry of 632 keeps the choice in state 0 and 633 lets it go on to
  // state 1.
  put_u16(0x83947740 + 20 * 2 + 4, 628 + 4);
  EXPECT_EQ(choice_step(), 0u);
  EXPECT_EQ(u32(kChoiceState), 0u);
  put_u16(0x83947740 + 20 * 2 + 4, 628 + 5);
  choice_step();
  EXPECT_EQ(u32(kChoiceState), 1u);
}

TEST_F(WatercraftChoiceTest, ASingleCraftDoesNotMoveOrSoundWhileChoosing) {
  constexpr uint32_t kSounds = 0x50200000;
  put_u32(0x839866A0, kSounds);
  put_u32(kSounds + 96, 796);
  SoundProbe sounds{ctx, base};
  sounds.ready({796});
  put_u32(game::minigame::kSlotInputActive, 1);
  put_u32(game::minigame::kSlotInputIndex, 0);
  const uint32_t pad = game::minigame::cast_record_address(0);
  // With two crafts either direction ends on 30, so these rows check the move and its sound, not
  // which button steps forward.
  struct {
    std::initializer_list<uint32_t> owned;
    uint32_t button;
    uint32_t shown;
    size_t sounds;
  } const cases[] = {
      {{20}, 4, 20, 0}, {{20}, 8, 20, 0}, {{20, 30}, 8, 30, 1}, {{20, 30}, 4, 30, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    own(kGirl, c.owned);
    put_u32(kShown, 20);
    put_u32(kChoiceState, 2);
    put_u32(pad + 8, c.button);
    sounds.forget();
    EXPECT_EQ(choice_step(), 0u);
    EXPECT_EQ(u32(kShown), c.shown);
    EXPECT_EQ(sounds.cues().size(), c.sounds);
    EXPECT_EQ(u32(kChoiceState), 2u) << "no select press";
  }
}

}  // namespace
}  // namespace velra::test
