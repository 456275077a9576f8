// The tug of war's entry state once the start presentation reports ready:
// the participants, the start list's tasks let run, the display fade reset
// and the move to the bout set-up.
#include "core/main_loop/main_loop.h"
#include "loaded_2d_slots.h"
#include "minigames/pushing_contests/tug_of_war_fixture.h"
#include "ui/drawing_2d/resource_slots.h"

namespace velra::test {
namespace {

constexpr uint32_t kStreamingBusy = 0x839472D8;

class TugOfWarEntryTest : public TugOfWarFixture {
 protected:
  void SetUp() override {
    TugOfWarFixture::SetUp();
    // The start presentation's 2D slots 11 and 12 have finished loading.
    place_title_card_slots(base, true);
    for (uint32_t slot = 0; slot < 16; ++slot) put_u8(0x833B9358 + slot, 0xFF);
    kPauseByte(base) = 1;  // no scene registry reset
    // The start list: slot 7 in use and paused, slot 8 not in use.
    put_u8(kStartList, 7);
    put_u8(kStartList + 8, 8);
    put_u8(kStartList + 16, 0xFF);
    game::task(base, 7).flags = game::kTaskInUse | game::kTaskSuspended;
    game::task(base, 8).flags = game::kTaskSuspended;
    state_record(base).step = 1;  // the presentation has been started
    hud_fade(base).level = 9;
  }
  void entry() { sub_8269FCE0(ctx, base); }
};

// Until the presentation step reports ready nothing else happens; then the
// participants get their slot bytes, the start list's tasks in use may run,
// the fade is reset and state 1 follows in the same frame.
TEST_F(TugOfWarEntryTest, TheEntryWaitsForThePresentationThenStartsTheBoutSetUp) {
  put_u8(kStreamingBusy, 1);
  entry();
  TugOfWarState& s = state_record(base);
  EXPECT_EQ(s.state, 0);
  EXPECT_EQ(s.step, 1);
  EXPECT_EQ(character(base, 1).participant, 0);
  EXPECT_EQ(game::task(base, 7).flags.get(), game::kTaskInUse | game::kTaskSuspended);

  put_u8(kStreamingBusy, 0);
  entry();
  EXPECT_EQ(s.state, 1);
  EXPECT_EQ(s.step, 2);
  for (uint8_t p = 0; p < 2; ++p) {
    const TugOfWarCharacter& c = character(base, p);
    EXPECT_EQ(c.participant, 1) << int(p);
    EXPECT_EQ(c.slot3, p);
    EXPECT_EQ(c.slot5, p);
  }
  EXPECT_EQ(kEventActive(base), 1);
  EXPECT_EQ(kSceneWord(base).get(), 1);
  EXPECT_EQ(game::task(base, 7).flags.get(), game::kTaskInUse);
  EXPECT_EQ(game::task(base, 8).flags.get(), game::kTaskSuspended);
  EXPECT_EQ(hud_fade(base).level.get(), 0);
  EXPECT_EQ(hud_fade(base).maximum.get(), 20);
}

}  // namespace
}  // namespace velra::test
