// The poker table's per-frame step: the wait counter, the presentation
// driver, the handles it polls and the voice gate.
#include <map>

#include "poker_round_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kView = 0x83A920E0;
// The seat view's kind-2 toss records (176 bytes a slot): the started word
// at +0, the done byte at +4, five flights of 32 bytes from +16 with their
// landed byte at +4.
constexpr uint32_t kTossRecords = 0x83A92F60;
uint32_t toss_record(uint32_t slot) { return kTossRecords + 176 * slot; }
uint32_t flight_landed(uint32_t slot, uint32_t card) {
  return toss_record(slot) + 16 + 32 * card + 4;
}

// The done byte of the presentation a handle names (kinds 1 and 8 here).
uint32_t done_byte(uint32_t handle) {
  const uint32_t kind = handle >> 26, slot = (handle >> 24) & 3, card = (handle >> 21) & 7;
  switch (kind) {
    case 1: return kView + 15524 + 60 * slot + 12 * card;
    default: return kView + 628 + 528 * slot;
  }
}

class PokerFrameUpdateTest : public PokerRoundTest {
 protected:
  // Each step, a handle with frames left runs one more frame (its record's
  // done byte clear), then it is done.
  void step() {
    calls.clear();
    for (auto& [handle, left] : frames_left) {
      put_u8(done_byte(handle), left > 0 ? 0 : 1);
      if (left > 0) --left;
    }
    ctx.r3 = kTable;
    sub_8245EBA8(ctx, base);
  }
  // Makes one voice of voice class n sound on the manager.
  void class_voice_sounds(uint32_t n) {
    constexpr uint32_t kBusyVoice = 0x50800000, kEntry = 0x50900000;
    probe.ready({});
    probe.fake_voices(kBusyVoice, 1, 1);
    put_u32(kBusyVoice + 0x200 + 176, kEntry);
    put_u32(kEntry + 12, n);
  }
  std::map<uint32_t, int> frames_left;  // handle -> frames it still runs
};

// Seats below the count are polled: seat handle, the held cards, chip handle;
// idle words (0 or negative) and cards past the count are not asked, and the
// driver gets the presentation block, seats and seat words.
TEST_F(PokerFrameUpdateTest, PollsTheHandlesOfTheSeatsInUse) {
  seat_players({0, 1, 4, 4});
  table().player_count = 2;
  seat(0).fold_marker = 0x09000001;  // kind 2, table slot 1
  seat(0).card_count = 2;
  seat(0).hand[0].handle = 0x04000010;
  seat(0).hand[1].handle = 0x80000000;  // negative: idle
  seat(0).hand[2].handle = 0x04000012;  // past the count
  seat(0).amount_handle = 0x20000003;
  seat(1).card_count = 1;
  seat(1).hand[0].handle = 0x05000020;
  seat(2).fold_marker = 0x14000002;  // seat 2 is not in use
  // The kind-2 toss reports itself: with no card tossed it is done on its
  // second frame, as the other three are.
  for (uint32_t h : {0x04000010u, 0x20000003u, 0x05000020u}) frames_left[h] = 1;

  step();
  // The driver ran seat 0's toss on table slot 1 only: started there, and seat 0's two cards (not
  // the third, past the count) marked as not tossed.
  for (uint32_t slot : {0u, 1u, 2u, 3u})
    EXPECT_EQ(u32(toss_record(slot)), slot == 1 ? 1u : 0u) << "slot " << slot;
  EXPECT_EQ(u8(toss_record(1) + 4), 0) << "not done on its first frame";
  EXPECT_EQ(u8(flight_landed(1, 0)), 1);
  EXPECT_EQ(u8(flight_landed(1, 1)), 1);
  EXPECT_EQ(u8(flight_landed(1, 2)), 0);
  EXPECT_EQ(table().wait.get(), 1u);
  EXPECT_EQ(seat(0).hand[0].handle.get(), 0x04000010u) << "still running: kept";

  step();  // all four finish now: cleared once
  EXPECT_EQ(seat(0).fold_marker.get(), 0u);
  EXPECT_EQ(seat(0).hand[0].handle.get(), 0u);
  EXPECT_EQ(seat(0).hand[1].handle.get(), 0x80000000u);
  EXPECT_EQ(seat(0).hand[2].handle.get(), 0x04000012u);
  EXPECT_EQ(seat(0).amount_handle.get(), 0u);
  EXPECT_EQ(seat(1).hand[0].handle.get(), 0u);
  EXPECT_EQ(seat(2).fold_marker.get(), 0x14000002u);
  EXPECT_EQ(u8(toss_record(1) + 4), 1) << "the toss ran again and reported done";
  put_u8(toss_record(1) + 4, 0);
  step();
  EXPECT_EQ(table().wait.get(), 0u) << "nothing runs any more";
  EXPECT_EQ(u8(toss_record(1) + 4), 0) << "the cleared handle's toss is not run";
}

// A wait of 2 with a card popping in from its first frame: the pop-in reports
// itself done from its fourth frame on, so the counter runs down to 1 and
// stays there for the two frames it still runs past the wait; the first
// frame after it ends leaves 0, so the state routine steps then.
TEST_F(PokerFrameUpdateTest, ARunningPresentationHoldsTheCounterAtOne) {
  constexpr uint32_t kCardRecord = kView + 15520;  // slot 0, card 0: frame counter, done byte
  seat_players({0, 4, 4, 4});
  seat(0).card_count = 1;
  seat(0).hand[0].handle = 0x04000007;
  put_u32(kCardRecord, 0);
  put_u8(kCardRecord + 4, 0);
  table().wait = 2;
  std::vector<uint32_t> waits;
  for (int f = 0; f < 5; ++f) {
    step();
    waits.push_back(table().wait.get());
  }
  EXPECT_EQ(waits, (std::vector<uint32_t>{1, 1, 1, 0, 0}));
  // Once a frame: four frames on the handle, then on while the card is shown.
  EXPECT_EQ(u32(kCardRecord), 5u);
  EXPECT_EQ(seat(0).hand[0].handle.get(), 0u);
}

// The voice gate acts only with the voice flag set and the counter at 0: a
// sounding line of class 3-6 holds the counter at 1; once none sounds the
// flag clears and a pending wait moves into the counter.
TEST_F(PokerFrameUpdateTest, TheVoiceGateHoldsThenStartsThePendingWait) {
  struct Case {
    uint32_t busy, wait, pending;
    int voice_class;  // -1: none sounds
    uint32_t wait_after, busy_after, pending_after;
  };
  const Case cases[] = {
      {1, 0, 40, 5, 1, 1, 40},   // a line sounds
      {1, 0, 40, 3, 1, 1, 40},   // the first class counts
      {1, 0, 40, 6, 1, 1, 40},   // the last class counts
      {1, 0, 40, 7, 40, 0, 0},   // class 7 is not a spoken line
      {1, 0, 40, 2, 40, 0, 0},   // nor is class 2
      {1, 0, 40, -1, 40, 0, 0},  // silence: the pending wait starts
      {1, 0, 0, -1, 0, 0, 0},    // nothing pending: the flag simply clears
      {1, 2, 40, -1, 1, 1, 40},  // the counter was running: no gate
      {0, 0, 40, 5, 0, 0, 40},   // no flag: no gate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.busy << " " << c.wait << " " << c.voice_class);
    probe.ready({});
    if (c.voice_class >= 0) class_voice_sounds(static_cast<uint32_t>(c.voice_class));
    table().voice_busy = c.busy;
    table().wait = c.wait;
    table().follow_up_wait = c.pending;
    step();
    EXPECT_EQ(table().wait.get(), c.wait_after);
    EXPECT_EQ(table().voice_busy.get(), c.busy_after);
    EXPECT_EQ(table().follow_up_wait.get(), c.pending_after);
  }
}

// In state 13 a money display still counting holds the counter at 1; not in
// other states, nor once it is done.
TEST_F(PokerFrameUpdateTest, TheLastStateWaitsForTheMoneyDisplay) {
  struct Case {
    int32_t state;
    uint8_t rolling;
    uint32_t wait_after;
  };
  const Case cases[] = {{13, 1, 1}, {13, 0, 0}, {12, 1, 0}, {10, 1, 0}};
  for (const Case& c : cases) {
    table().state = c.state;
    table().wait = 0;
    panel().rolling = c.rolling;
    step();
    EXPECT_EQ(table().wait.get(), c.wait_after) << c.state << " " << int(c.rolling);
  }
}

}  // namespace
}  // namespace velra::test
