/*
 * Runs sub_82447D30 on a roulette record and checks what it leaves in guest memory. Each test
 * first writes leftovers over the area it looks at, such as bet spots, chip drops, the money
 * counter, round bytes or a camera slot, then calls run() and compares both what must be reset and
 * what must survive. Cases inside a test share the same memory, so each one writes its own
 * leftovers before its run. Bytes just outside a reset area often get a marker value, which shows
 * where the clearing stops.
 */
#include <gtest/gtest.h>

#include <vector>

#include "minigames/casino_games/chip_drop.h"
#include "roulette_fixture.h"
#include "minigames/minigame_presentation/counter_rolls.h"

namespace velra::test {
namespace {

// The change display that a count on one of the shared money counters
// starts, and the first of those counters.
constexpr uint32_t kHudCounter0 = 0x83975640;

using game::scene_timeline::SceneTrackSlot;

// Base of the money counter record. The test below reaches its fields by byte offset: the value
// taken from the table money is at 32 and the shown value at 56.
constexpr uint32_t kCounter = 0x83AB38C0;

class RouletteInitTest : public RouletteTest {
 protected:
  // The routine takes the record address in r3 and leaves its result there too; the opening-values
  // test expects 0.
  void run() {
    ctx.r3 = kRecord;
    sub_82447D30(ctx, base);
  }
};

TEST_F(RouletteInitTest, SpotsAreEmptiedButKeepShownCountsAndMultipliers) {
  // The first and the last of the 160 spots, so a loop that starts late or stops early is noticed.
  for (uint32_t i : {0u, 159u}) {
    RouletteBetSpot& s = spot(i);
    guest::fill_guest(base, spot_address(kRecord, i), 0x11, sizeof(RouletteBetSpot));
    // The last of the 25 triples gets its own values: bettor and chips must be emptied while shown
    // stays 33. In the other triples shown keeps the fill byte 0x11.
    s.triples[24] = {3, 40, 33};
    s.multiplier = 36;
  }
  put_u8(spot_address(kRecord, 160), 0x11);  // the pocket lists after the spots
  run();
  for (uint32_t i : {0u, 159u}) {
    const RouletteBetSpot& s = spot(i);
    EXPECT_EQ(s.triples[0].bettor, kNoBettor);
    EXPECT_EQ(s.triples[0].chips, 0);
    EXPECT_EQ(s.triples[0].shown, 0x11);
    EXPECT_EQ(s.triples[24].bettor, kNoBettor);
    EXPECT_EQ(s.triples[24].shown, 33);
    EXPECT_EQ(s.multiplier, 36);
    // The 25 triples of 3 bytes end at byte 75, and these 17 bytes follow them. The 36 at index 6,
    // byte 81 of the spot, is the multiplier that survives; the remaining bytes take fixed opening
    // values.
    const std::vector<uint8_t> tail = bytes(spot_address(kRecord, i) + 75, 17);
    EXPECT_EQ(tail, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 36, 0, 0, 0, 255, 255, 255, 254, 254,
                                          254, 0}));
    EXPECT_EQ(s.spot_state.get(), kSpotOpen);
  }
  EXPECT_EQ(u8(spot_address(kRecord, 160)), 0x11);
}

TEST_F(RouletteInitTest, ResetsTheChipDropsThatTheCountWordNamesAndFit) {
  struct Case {
    int32_t count;
    uint32_t resets;
  };
  // A reset drop has id 254 and no chips. The array ends at its count word:
  // 56 records, no more; the id slot a 57th record would have stays.
  const uint32_t past_id = kChipDrops + kChipDropSize * 56 + offsetof(ChipDrop, id);
  // A zero or negative count resets nothing, so the count word is compared as signed. 56 is the
  // last count taken in full; 57 and 1000 are both cut to 56.
  for (const Case c :
       {Case{0, 0}, Case{-3, 0}, Case{2, 2}, Case{56, 56}, Case{57, 56}, Case{1000, 56}}) {
    // All 56 drops are filled again for each case, because the run before may have reset some of
    // them. The ids 7 + k differ, so a drop that was skipped can be told by its own id.
    for (uint32_t k = 0; k < 56; ++k) {
      ChipDrop& d = guest::at<ChipDrop>(base, kChipDrops + kChipDropSize * k);
      d.id = 7 + k;
      d.count = 40;
      d.pieces[4].active = 1;
    }
    put_u32(past_id, 0x5A5A5A5A);
    put_u32(kChipDropCount, static_cast<uint32_t>(c.count));
    run();
    for (uint32_t k = 0; k < 56; ++k) {
      const ChipDrop& d = guest::at<ChipDrop>(base, kChipDrops + kChipDropSize * k);
      const bool reset = k < c.resets;
      EXPECT_EQ(d.id.get(), reset ? kNoDropId : 7 + k) << c.count << " drop " << k;
      EXPECT_EQ(d.count.get(), reset ? 0u : 40u) << c.count << " drop " << k;
      EXPECT_EQ(d.pieces[4].active, reset ? 0 : 1) << c.count << " drop " << k;
    }
    EXPECT_EQ(u32(past_id), 0x5A5A5A5Au) << c.count;
    // The limit applies to the loop only: the count word keeps its value, even 1000.
    EXPECT_EQ(u32(kChipDropCount), static_cast<uint32_t>(c.count));
  }
}

TEST_F(RouletteInitTest, MoneyCounterRestartsAtTheTableMoney) {
  // The counter's first-use set-up runs after the restart has cleared its
  // set-up byte: its flag follows the first HUD money counter entry (idle
  // again once the restart has set it) and its layout values the screen kind.
  struct Case {
    uint32_t hud_busy;
    uint32_t screen_kind;
    uint64_t shown_after;
    uint32_t flag;
    uint16_t layout_x, layout_y;
  };
  // With an idle HUD entry the shown value jumps to 76543; with a busy one it keeps the old 64-bit
  // value, though the value at 32 becomes 76543 in both cases. The flag is 1 both times, since the
  // set-up looks at the HUD entry after the restart has made it idle.
  for (const Case c :
       {Case{0, 0, 76543, 1, 800, 400}, Case{1, 2, 0x1122334455667788ull, 1, 70, 350}}) {
    SCOPED_TRACE(c.hud_busy);
    calls.clear();
    // A nonzero fill, so that each zero expected below must have been written by the run.
    guest::fill_guest(base, kCounter, 0x5A, 88);
    put_u64(kCounter + 56, 0x1122334455667788ull);
    // This word lies 12 bytes into the first HUD counter entry, right after the three words
    // checked at the end of the loop.
    put_u32(0x8397564C, c.hud_busy);
    put_u32(0x82E22544, c.screen_kind);
    put_u32(kCasinoTableMoney, 76543);
    run();
    EXPECT_EQ(u64(kCounter + 32), 76543u);
    EXPECT_EQ(u64(kCounter + 56), c.shown_after);
    for (uint32_t at : {24u, 40u, 48u, 72u, 80u}) EXPECT_EQ(u64(kCounter + at), 0u) << at;
    EXPECT_EQ(u32(kCounter), 0u);
    EXPECT_EQ(u32(kCounter + 4), 0u);
    EXPECT_EQ(u16(kCounter + 8), c.layout_x);
    EXPECT_EQ(u16(kCounter + 10), c.layout_y);
    EXPECT_EQ(u32(kCounter + 12), c.flag);
    EXPECT_EQ(u8(kCounter + 16), 1);
    EXPECT_EQ(u8(kCounter + 64), 0);
    // Counter 0 restarts at the table's money.
    for (uint32_t word : {0u, 4u, 8u}) EXPECT_EQ(u32(kHudCounter0 + word), 76543u) << word;
    EXPECT_TRUE(counters_idle(base));  // a result of kind 0 counts nothing
  }
}

TEST_F(RouletteInitTest, RoundBytesGlobalsAndSeatsTakeTheirOpeningValues) {
  // Starts 3 bytes before kRoundBytes: the byte at -3 is cleared, but those at -2 and -1 belong to
  // something else and must keep 0x77.
  guest::fill_guest(base, kRoundBytes - 3, 0x77, 17);
  // 40 bytes are filled and only 36 cleared: the 12 input flags and the 24 bytes after them. The
  // last four must stay 0x66.
  guest::fill_guest(base, kRouletteInputFlags, 0x66, 40);
  guest::fill_guest(base, kBetChipPiles, 0x44, 16);
  // The last word of the 160 piles of 2028 bytes; together with the first word it shows that the
  // clearing spans the whole array.
  guest::fill_guest(base, kBetChipPiles + 160 * 2028 - 4, 0x44, 4);
  put_u8(kPileState, 3);
  put_u16(kSweepCounter, 9);
  put_u8(kWinMarker + 49, 1);
  // The start position is copied to two vectors, at kBetCursor and 16 bytes further. Only x, y and
  // z are copied, so the fourth floats at 12 and 28 keep 7 and 8.
  put_f32(kCursorStart, 1.5f);
  put_f32(kCursorStart + 4, -2.5f);
  put_f32(kCursorStart + 8, 3.25f);
  put_f32(kBetCursor + 12, 7.0f);
  put_f32(kBetCursor + 28, 8.0f);
  put_u16(kBetCursor + 32, 5);
  put_u16(kBetCursor + 34, 77);
  put_u32(kCasinoWinnings, 900);
  put_u32(kCasinoTotalStake, 300);
  RouletteRecord& r = record();
  // A nonzero presentation is what makes the run raise mode_changed from 0 to 1; the next test
  // covers a presentation that is already 0.
  r.presentation = 4;
  r.mode_changed = 0;
  r.phase = 3;
  r.chip_delta = -12;
  r.word19324 = 90;
  r.computer_allowed = 0;
  r.spin_counter = 31;
  // Only the per-round fields of a seat are cleared. The balance and the girl code must outlast
  // the run, or a seat would lose its standing between rounds.
  for (RouletteSeat& s : r.seats) {
    s.balance = -1500;
    s.round_result = 16;
    s.round_stake = 20;
    s.girl_code = 5;
    s.cycle_running = 1;
    s.cleared42 = 9;
  }
  r.plans[2][23] = {1, 2, 3};
  r.previous_first[1] = {4, 5, 6};

  run();
  EXPECT_EQ(ctx.r3, 0u);
  EXPECT_EQ(r.state.get(), kRoulettePrepare);
  EXPECT_EQ(r.phase.get(), 0u);
  EXPECT_EQ(bytes(kRoundBytes - 3, 17),
            (std::vector<uint8_t>{0, 0x77, 0x77, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(bytes(kRouletteInputFlags, 40),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,   0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,   0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0x66, 0x66, 0x66, 0x66}));
  EXPECT_EQ(u32(kBetChipPiles), 0u);
  EXPECT_EQ(u32(kBetChipPiles + 160 * 2028 - 4), 0u);
  EXPECT_EQ(u8(kPileState), 0);
  EXPECT_EQ(u16(kSweepCounter), 0);
  EXPECT_EQ(u8(kWinMarker + 49), 0);
  for (uint32_t v : {kBetCursor, kBetCursor + 16}) {
    EXPECT_EQ(f32(v), 1.5f);
    EXPECT_EQ(f32(v + 4), -2.5f);
    EXPECT_EQ(f32(v + 8), 3.25f);
  }
  EXPECT_EQ(f32(kBetCursor + 12), 7.0f);
  EXPECT_EQ(f32(kBetCursor + 28), 8.0f);
  EXPECT_EQ(u16(kBetCursor + 32), 0);
  EXPECT_EQ(u16(kBetCursor + 34), 0);
  EXPECT_EQ(u32(kCasinoWinnings), 0u);
  EXPECT_EQ(u32(kCasinoTotalStake), 0u);
  EXPECT_EQ(u8(kCaptionRecord), 1);
  EXPECT_EQ(bytes(kChipShowRecord, 5), (std::vector<uint8_t>{0, 9, 0, 0, 0}));
  EXPECT_EQ(r.presentation.get(), 0u);
  EXPECT_EQ(r.mode_changed, 1);
  EXPECT_EQ(r.chip_delta.get(), 0);
  EXPECT_EQ(r.word19324.get(), 0u);
  EXPECT_EQ(r.computer_allowed, 1);
  EXPECT_EQ(r.placement_rate.get(), 6u);
  EXPECT_EQ(r.spin_counter.get(), 31);  // the start owns the spin counter
  EXPECT_EQ(bytes(kRecord + 19244, 11),
            (std::vector<uint8_t>{127, 127, 127, 127, 127, 127, 127, 127, 0, 0, 1}));
  EXPECT_EQ(r.plans[2][23].spot, 254);
  EXPECT_EQ(r.plans[2][23].step, 254);
  EXPECT_EQ(r.previous_first[1].amount, 254);
  for (const RouletteSeat& s : r.seats) {
    EXPECT_EQ(s.round_result.get(), 0);
    EXPECT_EQ(s.round_stake.get(), 0);
    EXPECT_EQ(s.cycle_running, 0);
    EXPECT_EQ(s.cleared42, 0);
    EXPECT_EQ(s.balance.get(), -1500);  // the seat reset owns the rest
    EXPECT_EQ(s.girl_code, 5);
  }
  // The step list: every slot done and free, no current slot.
  for (uint32_t j = 0; j < 8; ++j) {
    EXPECT_EQ(u32(kStepList + 4 * j), 1u);
    EXPECT_EQ(u8(kStepList + 32 + j), 255);
  }
  EXPECT_EQ(u8(kStepList + 40), 255);
}

// Counterpart of the test above: with presentation already 0 there is no change to report, so
// mode_changed is not touched.
TEST_F(RouletteInitTest, PresentationModeChangeIsFlaggedOnlyWhenOneWasSet) {
  record().presentation = 0;
  record().mode_changed = 0;
  run();
  EXPECT_EQ(record().mode_changed, 0);
}

TEST_F(RouletteInitTest, RunningCameraSlotIsAskedForTheTableCamera) {
  struct Case {
    uint32_t index;
    bool running;
    bool reset;
  };
  // Index 8 is out of range. camera_slot masks it to slot 0 and marks that slot as running, so the
  // case fails if the routine wraps the index instead of rejecting it.
  for (const Case c : {Case{2, true, true}, Case{2, false, false}, Case{8, true, false}}) {
    const uint32_t slot = camera_slot(c.index, c.running);
    auto& s = guest::at<SceneTrackSlot>(base, slot);
    // Fills bytes 2876 to 2939. The run clears the 48 bytes from 2880, and the words at 2876 and
    // 2936 mark both sides of what it may write.
    guest::fill_guest(base, slot + 2876, 0x33, 64);
    // A pending event list, which the reset must drop together with the old shot parameters.
    s.next_event = 0x51000000;
    s.event_list = 4;
    s.events_consumed = 2;
    run();
    if (c.reset) {
      EXPECT_EQ(bytes(slot + 2880, 48), std::vector<uint8_t>(48, 0));
      EXPECT_EQ(s.shotKind.get(), 15);
      EXPECT_EQ(s.shotParamsSet.get(), 1);
      EXPECT_EQ(u32(slot + 2876), 0x33333333u);
      EXPECT_EQ(u32(slot + 2936), 0x33333333u);
      EXPECT_EQ(s.next_event.get(), 0u);
      EXPECT_EQ(s.event_list.get(), 0);
      EXPECT_EQ(s.events_consumed.get(), 0);
    } else {
      EXPECT_EQ(u32(slot + 2880), 0x33333333u) << c.index;
      EXPECT_EQ(s.shotParamsSet.get(), 0x33333333);
      EXPECT_EQ(s.event_list.get(), 4);
    }
  }
}

}  // namespace
}  // namespace velra::test
