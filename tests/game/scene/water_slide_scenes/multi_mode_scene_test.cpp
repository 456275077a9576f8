// MultiModeScene reset method: the track overrides it lets go of and the
// view words it forgets.
#include <map>
#include <vector>

#include "game_test.h"

namespace velra::test {
namespace {

// Checks two methods of the scene: a reset that releases track overrides, and a per-frame hub that
// picks a sub-state step and draws element groups. The reset test fills slots with marker values
// and reads back which ones were cleared. The hub fixture replaces the routines called with
// counting fakes, and run() sets the event, sub-state and view words before the call. The tests
// then compare the counts, the draw records and the pass request.
constexpr uint32_t kTracks = 0x83E40000;

class MultiModeResetTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(0x839BC490, kTracks);
  }
  // 5 marks the three fields as not yet cleared, while the word at 3620 decides whether the reset
  // may clear them.
  void fill_track(uint32_t slot, uint32_t override_word) {
    const uint32_t t = kTracks + 4144 * slot;
    for (const uint32_t o : {3536u, 3548u, 3552u}) put_u32(t + o, 5);
    put_u32(t + 3620, override_word);
  }
};

TEST_F(MultiModeResetTest, ClearsTheSlotAndTrackThreeOverridesAndTheViewWords) {
  struct Case {
    const char* name;
    uint32_t slot, slot_override, track3_override;
    bool slot_cleared;
    uint32_t slot_after;
  };
  const Case cases[] = {
      {"slot 2 with override", 2, 1, 0, true, 2},
      {"slot 2 without override", 2, 0, 0, false, 2},
      {"slot out of range", 9, 1, 1, false, 9},
      {"slot 3: its override word is track 3's", 3, 0, 1, true, 0xFFFFFFFF},
      {"slot 1 with the track-3 override", 1, 0, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For an out-of-range slot such as 9, slot 0 is watched instead, with its override set, to
    // show that no other slot is cleared in its place.
    const uint32_t checked = c.slot < 8 ? c.slot : 0;
    fill_track(checked, c.slot_override);
    if (c.slot >= 8) put_u32(kTracks + 3620, 1);
    put_u32(0x839BC4B8, c.slot);
    // These offsets lie in slot 3, which starts at 3 x 4144 = 12432: 16028 is its field 3596,
    // 16052 its override word 3620 and 16092 its field 3660.
    for (const uint32_t o : {16028u, 16092u}) put_u32(kTracks + o, 6);
    // Must come after fill_track(), because for slot 3 both write the same word and the track 3
    // value has to win.
    put_u32(kTracks + 16052, c.track3_override);
    put_u32(0x839857F8, 4);
    put_u32(0x82B7CC08, 4);
    put_u32(0x8343191C, 4);
    sub_825FA8C8(ctx, base);
    const uint32_t t = kTracks + 4144 * checked;
    for (const uint32_t o : {3536u, 3548u, 3552u})
      EXPECT_EQ(u32(t + o), c.slot_cleared ? 0u : 5u) << o;
    // Without the track 3 override, 16052 is already 0 and the other two keep their 6; with it,
    // the three words become 0.
    for (const uint32_t o : {16028u, 16052u, 16092u})
      EXPECT_EQ(u32(kTracks + o), c.track3_override ? 0u : (o == 16052 ? 0u : 6u)) << o;
    // The current slot is dropped to -1 only in the slot 3 case; the other cases keep their
    // number, even the invalid 9.
    EXPECT_EQ(u32(0x839BC4B8), c.slot_after);
    EXPECT_EQ(u32(0x839857F8), 0u);
    EXPECT_EQ(u32(0x82B7CC08), 0xFFFFFFFFu);
    EXPECT_EQ(u32(0x8343191C), 0u);
  }
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

constexpr uint32_t kHubObject = 0x83E00000, kHubElements = 0x83E01000, kScratch = 0x83E60000;
constexpr uint32_t kDrawPlain = 0x825B4458, kSeatStep = 0x825ACEE0, kLineUp = 0x825FEC10,
                   kSubState1 = 0x826016C8, kSubState2 = 0x825FBBD0, kSubState35 = 0x825FB2D8,
                   kSubState4 = 0x825FFD78, kSceneStep = 0x825FDB70, kPassSubmit = 0x825409F0,
                   kViewCamera = 0x82545E98, kDrawList = 0x825B3F78;

class MultiModeHubTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    put_u32(kHubObject + 4, kHubElements);
    put_u32(kHubObject + 40, 0);
    // The first table has 30 entries and the second, 45, starts right after it at 30 x 4 = 120
    // bytes. Elements 225 and 226 go through the list draw, which leaves 28 plain draws from the
    // first table.
    put_u32(0x821DECE8, 225);
    put_u32(0x821DECE8 + 4, 226);
    for (uint32_t i = 2; i < 30; ++i) put_u32(0x821DECE8 + 4 * i, i);
    for (uint32_t i = 0; i < 45; ++i) put_u32(0x821DED60 + 4 * i, 100 + i);
    for (const uint32_t r : {kDrawPlain, kSeatStep, kLineUp, kSubState1, kSubState2, kSubState35,
                             kSubState4, kSceneStep, kPassSubmit, kViewCamera, kDrawList,
                             0x82444410u, 0x825B4D90u, 0x825B49E8u, 0x825480A0u})
      fake(r, [this, r](PPCContext& c, uint8_t* b) {
        ++count[r];
        if (r == kDrawList) lists.push_back(guest::load_u32(b, guest::r32(c.r4)));
      });
    // Blocks are handed out 16 bytes apart, and run() resets the counter, so a test can work out
    // each record's address from the order of the draws.
    fake(0x8275A6E0, [this](PPCContext& c, uint8_t*) { c.r3 = kScratch + 16 * allocs++; });
    fake(0x825C7EA0, [this](PPCContext& c, uint8_t*) { c.r3 = value431; });
    put_u32(0x82B7C180, 0);
  }
  void run(uint32_t active, uint32_t event, uint32_t sub_state, bool view) {
    count.clear();
    lists.clear();
    allocs = 0;
    put_u32(0x834204BC, active);
    put_u32(0x833B7454, event);
    put_u32(0x82E22544, sub_state);
    put_u8(0x833B4C68, view ? 1 : 0);
    // The mode word is the same in every run, so the flag byte before it is what turns the
    // presentation view on or off.
    put_u16(0x833B4C6E, 173);
    put_u32(0x83A8D608, 0);
    ctx.r3 = kHubObject;
    sub_825FA070(ctx, base);
  }
  std::map<uint32_t, int> count;
  std::vector<uint32_t> lists;
  uint32_t allocs = 0;
  uint32_t value431 = 0x4310;
};

// The 45 draws of the second table drop out in sub-state 4 and in the presentation view. The four
// seat steps need event 7 to be active and are left out in sub-state 2. A step of 0 means that
// none of the sub-state routines may run.
TEST_F(MultiModeHubTest, SubStatesChooseTheirStepAndWhichPassesRun) {
  struct Case {
    const char* name;
    uint32_t active, event, sub_state;
    bool view;
    int plain_draws, seat_steps;
    uint32_t step;
  };
  const Case cases[] = {
      {"sub-state 1", 1, 7, 1, false, 28 + 45, 4, kSubState1},
      {"sub-state 2: no seat step", 1, 7, 2, false, 28 + 45, 0, kSubState2},
      {"sub-state 3", 1, 7, 3, false, 28 + 45, 4, kSubState35},
      {"sub-state 4: no element pass 2", 1, 7, 4, false, 28, 4, kSubState4},
      {"sub-state 5", 1, 7, 5, false, 28 + 45, 4, kSubState35},
      {"sub-state 6", 1, 7, 6, false, 28 + 45, 4, 0},
      {"another event", 1, 6, 1, false, 28 + 45, 0, 0},
      {"event inactive", 0, 7, 1, false, 28 + 45, 0, 0},
      {"presentation view", 1, 7, 1, true, 28, 4, kSubState1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.active, c.event, c.sub_state, c.view);
    EXPECT_EQ(count[kDrawPlain], c.plain_draws);
    EXPECT_EQ(count[kSeatStep], c.seat_steps);
    for (const uint32_t step : {kSubState1, kSubState2, kSubState35, kSubState4})
      EXPECT_EQ(count[step], step == c.step ? 1 : 0) << std::hex << step;
    EXPECT_EQ(count[kLineUp], c.step == kSubState4 ? 8 : 0);
    EXPECT_EQ(count[kSceneStep], 1);
    EXPECT_EQ(count[kViewCamera], c.view ? 1 : 0);
  }
}

TEST_F(MultiModeHubTest, TheTwoSpecialElementsDrawWithTheirFlaggedRecordAndGoIdle) {
  // Only element 225 has the 0x10 flag, so its record must carry 1 in the last word and that of
  // 226 must carry 0. The flag itself survives the draw.
  put_u32(kHubElements + 40 * 225 + 28, 0x10);
  run(0, 0, 0, false);
  EXPECT_EQ(lists, (std::vector<uint32_t>{kScratch, kScratch + 16}));
  for (const uint32_t n : {225u, 226u}) {
    const uint32_t rec = kScratch + 16 * (n - 225);
    EXPECT_EQ(u32(rec), 0x823C0C64u);
    EXPECT_EQ(u32(rec + 8), 0x4310u);
    EXPECT_EQ(u32(rec + 12), n == 225 ? 1u : 0u);
    EXPECT_EQ(u16(kHubElements + 40 * n + 8), 0u);
  }
  EXPECT_EQ(u32(kHubElements + 40 * 225 + 28), 0x10u);
  EXPECT_EQ(u16(kHubElements + 40 * 2 + 8), 1u);
  EXPECT_EQ(count[0x825B4D90], 4);
}

TEST_F(MultiModeHubTest, PassRequestFillsTheBlockOutsideTheViewAndTheViewClearsIt) {
  put_f32(0x821E286C, 3.0f);
  put_f32(0x82063DE0, 1.0f);
  put_f32(0x823E9434, 0.0f);
  put_f32(0x8228BD50, 0.75f);
  // The request word stays set after the submit outside the view; the second run, inside the view,
  // is what clears it, without submitting.
  put_u32(0x82B7C180, 1);
  run(0, 0, 0, false);
  EXPECT_EQ(count[kPassSubmit], 1);
  EXPECT_EQ(f32(0x83456630), 3.0f);
  EXPECT_EQ(f32(0x83456630 + 16), 1.0f);
  EXPECT_EQ(u32(0x83456630 + 48), 1u);
  EXPECT_EQ(f32(0x83456630 + 52), 0.75f);
  EXPECT_EQ(u32(0x82B7C180), 1u);  // not cleared here
  // A non-zero value is planted first, so that the 0 read back must have been written by the run.
  put_u32(0x83459A24, 0x55);
  run(0, 0, 0, true);
  EXPECT_EQ(count[kPassSubmit], 0);
  EXPECT_EQ(u32(0x82B7C180), 0u);
  EXPECT_EQ(u32(0x83459A24), 0u);  // no resource
}

}  // namespace
}  // namespace velra::test
