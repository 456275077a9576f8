// The title background's states and starters, its location set-up and the
// notice items.
#include <algorithm>
#include <vector>

#include "game_test.h"
#include "ppc/unbuilt_routine.h"
#include "ui/front_end/front_end_flow.h"

namespace velra::test {
namespace {

using game::front_end::kBackgroundCycleIndex;
using game::front_end::kBackgroundLocations;
using game::front_end::TitleBackground;

constexpr uint32_t kNoticeItem = 0x833BC7AC;

class TitleBackgroundTest : public GameTest {
 protected:
  // The observer set by watch() captures this fixture, so it is taken out before the base
  // tear-down. Left in place, a later call would push into a destroyed vector.
  void TearDown() override {
    game::set_unbuilt_observer({});
    GameTest::TearDown();
  }
  TitleBackground& bg() { return game::front_end::title_background(base); }
  void location(uint32_t i, uint8_t code, uint8_t flag, uint8_t bits) {
    // Writes one four-byte entry: code, value, flag and filter bits. The value is 10 + i, so entry
    // 3 carries 13 and a test can tell which entry a result came from.
    put_bytes(kBackgroundLocations + 4 * i, {code, static_cast<uint8_t>(10 + i), flag, bits});
  }
  void state() { game::front_end::run_title_background_state(ctx, base); }
  // Records the calls of unbuilt routines with their first two arguments.
  void watch() {
    game::set_unbuilt_observer([this](uint32_t address, PPCContext& c, uint8_t*) {
      seen.push_back({address, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4)});
    });
  }
  struct Call {
    uint32_t address, r3, r4;
    bool operator==(const Call&) const = default;
  };
  // Grows over the whole test, so a check on what a single run called needs a clear() before that
  // run.
  std::vector<Call> seen;
  // A location slot asks for location `code` with priority `priority`.
  bool location_requested(uint8_t code, uint8_t priority) {
    // Either 16-byte slot may hold the request, so the tests do not depend on which one is chosen.
    // The code is at +2 and the priority at +1.
    for (uint32_t slot = 0; slot < 2; ++slot) {
      const uint32_t at = 0x8394743C + 16 * slot;
      if (u8(at + 2) == code && u8(at + 1) == priority) return true;
    }
    return false;
  }
};

TEST_F(TitleBackgroundTest, PickTakesTheFirstEntryCarryingTheFilterBitsAndWraps) {
  location(0, 20, 0, 0x1);
  location(1, 21, 0, 0x2);
  location(2, 22, 0, 0x0);
  location(3, 23, 0, 0x2);
  bg().filter_bits = 0x1;
  put_u8(kBackgroundCycleIndex, 2);
  watch();
  state();
  EXPECT_EQ(u8(kBackgroundCycleIndex), 0) << "2 and 3 lack the bit; the index wraps to 0";
  EXPECT_EQ(bg().location, 20);
  EXPECT_EQ(bg().state, 1);
  EXPECT_TRUE(location_requested(20, 30));

  // Bits that no entry carries: the pick waits for the next frame.
  bg().state = 0;
  // 0x4 shares no bit with the entries' 0x1, 0x2 and 0x0, so the search must end without a match
  // instead of going round the table for ever.
  bg().filter_bits = 0x4;
  // Drops the calls of the successful pick above; otherwise the empty check below would fail on
  // them.
  seen.clear();
  state();
  EXPECT_EQ(bg().state, 0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(TitleBackgroundTest, SwitchAdvancesTheCycleIndexAndFlagsTheLocation) {
  // Entry 3 is current when the switch runs and supplies flag 1 and value 10 + 3 = 13. Entry 0
  // comes next with flag 0 and value 10, so reading the entry after the index has moved would fail
  // both checks.
  location(3, 23, 1, 0);
  location(0, 20, 0, 0);
  put_u8(kBackgroundCycleIndex, 3);
  bg().state = 2;
  bg().mode = 5;
  // Set beforehand so that the switch's reset to 0 can be seen.
  bg().closing_shown = 1;
  watch();
  state();
  EXPECT_EQ(u8(kBackgroundCycleIndex), 0);
  EXPECT_EQ(u8(game::front_end::kBackgroundFlagNote), 1);
  EXPECT_EQ(u32(0x82E2DD10 + 200), 13u) << "the entry's value goes to the timing block";
  EXPECT_EQ(bg().state, 3);
  EXPECT_EQ(bg().closing_shown, 0);
  EXPECT_EQ(bg().marker.get(), -1);
  EXPECT_TRUE(location_requested(20, 30))
      << "with a mode above 1 the next location is requested early";
}

TEST_F(TitleBackgroundTest, NextLeavesALocationOnlyAfterItsClosingNotice) {
  struct Case {
    uint8_t mode;
    uint8_t shown;
    uint8_t mode_after;
    uint8_t state_after;  // 0 next location, 3 the same one again
  } cases[] = {
      {2, 1, 1, 0},       {1, 1, 0, 0},  // counted down: two locations, then the end
      {100, 1, 100, 0},                  // cycles without end
      {0xFF, 1, 0xFF, 3},                // replays the current location
      {5, 0, 5, 3},                      // the track ended before its notice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    bg().state = 4;
    bg().mode = c.mode;
    bg().closing_shown = c.shown;
    // A non-zero count makes the restart visible: a replay must enter state 3 with the count back
    // at 0.
    bg().frames = 40;
    state();
    EXPECT_EQ(bg().mode, c.mode_after);
    EXPECT_EQ(bg().state, c.state_after);
    if (c.state_after == 3) {
      EXPECT_EQ(bg().frames.get(), 0u);
    }
  }
}

TEST_F(TitleBackgroundTest, StartersStoreTheModeAndStartOnlyWhenNeeded) {
  ctx.r3 = 0;
  sub_824C14E8(ctx, base);
  EXPECT_EQ(bg().running, 0) << "mode 0 while stopped only stores the mode";
  // Set by hand because the mode 0 call left the background stopped; the next call has to take the
  // path for a running one.
  bg().running = 1;
  bg().filter_bits = 3;
  ctx.r3 = 7;
  sub_824C14E8(ctx, base);
  EXPECT_EQ(bg().mode, 7);
  EXPECT_EQ(bg().filter_bits, 3) << "a running background keeps its filter";
}

TEST_F(TitleBackgroundTest, LocationSetUpHandsTheFirstTrackValueToTheCurrentTrack) {
  constexpr uint32_t kPlayer = 0x839BC0F0;
  constexpr uint32_t kTracks = 0x83E32000;
  constexpr uint32_t kLists = 0x82E169F0;
  constexpr uint32_t kDefault = 0x82E16B50;
  constexpr uint32_t kValues = 0x83E31000;
  put_u32(0x839BC490, kTracks);
  put_u32(0x839BC4B8, 0);
  put_u32(kTracks + 3620, 1);
  // Stored as the halfword 0xFFFB and expected back as the word 0xFFFFFFFB, so the set-up has to
  // sign-extend the value.
  put_u16(kValues, static_cast<uint16_t>(-5));
  put_u16(kValues + 2, 8);
  put_u16(kValues + 4, 77);
  // A list record is 8 bytes, address then count, indexed by the location code. Code 3 points at
  // the values 8 and 77 and must hand over the first.
  put_u32(kLists + 8 * 3, kValues + 2);
  put_u32(kLists + 8 * 3 + 4, 2);
  // The address is valid and leads to 8, but the count of 0 decides: code 4 must get the default
  // list's -5.
  put_u32(kLists + 8 * 4, kValues + 2);
  put_u32(kLists + 8 * 4 + 4, 0);  // no list of its own
  put_u32(kDefault, kValues);
  put_u32(kDefault + 4, 0);  // a default list without a count takes its first value
  struct Case {
    uint32_t code;
    // Code 44 is the first past the list records: 0x82E169F0 + 8 * 44 = 0x82E16B50, which is the
    // default record itself. The expected -1, not -5, shows that such a code gets no value at all.
    int32_t value;
  } cases[] = {{3, 8}, {4, -5}, {44, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ctx.r3 = c.code;
    sub_824C1958(ctx, base);
    EXPECT_EQ(u32(kTracks + 2880 + 20), static_cast<uint32_t>(c.value));
    EXPECT_EQ(u32(kTracks + 2880), 1u);
    EXPECT_EQ(u32(kTracks + 2880 + 8), 2u);
    EXPECT_EQ(u32(kPlayer + 984), 1u);
  }
}

TEST_F(TitleBackgroundTest, NoticesOpenTheItemUnlessSuppressed) {
  ctx.r3 = 2;
  ctx.r5 = 45;
  sub_824C1350(ctx, base);
  EXPECT_EQ(u16(kNoticeItem + 18), 0u);
  EXPECT_EQ(u8(kNoticeItem + 24), 2) << "template byte +1 goes to the item";
  EXPECT_EQ(u8(kNoticeItem + 26), 1);
  EXPECT_EQ(u32(kNoticeItem + 8), 1u);

  // Wipes what the first notice wrote, up to offset 27, so that a zero at +24 afterwards means the
  // second routine left the item alone.
  guest::fill_guest(base, kNoticeItem, 0, 28);
  put_u8(game::front_end::kNoticeSuppressed, 1);
  sub_824C13D8(ctx, base);
  EXPECT_EQ(u8(kNoticeItem + 24), 0);
}

}  // namespace
}  // namespace velra::test
