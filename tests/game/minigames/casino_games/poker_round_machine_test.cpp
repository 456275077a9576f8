// The poker table's round machine: dispatch, the wait states, the clean-up
// and the leaving frame.
#include "poker_round_fixture.h"

namespace velra::test {
namespace {

// The presentation driver of the frame step draws both seats' item piles
// (4,816 bytes a seat: items of 48 bytes, model word at +32, count at +4800)
// into the object item list (96-byte entries, model word at +0, count at
// +96000).
constexpr uint32_t kPiles = 0x833539D0, kPileSize = 4816;
constexpr uint32_t kObjectList = 0x83A9C130, kObjectCount = kObjectList + 96000;
constexpr uint32_t kOverlaySwitch = 0x83323BAC, kOverlayFrames = 0x83323BB4;
constexpr uint32_t kMarkersReady = 0x83DC89C0;  // set by the seat set-up
constexpr uint32_t kModelSet = 0x82C3D774;
constexpr uint32_t kLoadsPending = 0x839472D8;
// The next hand's presentation reset clears this word.
constexpr uint32_t kResetWord = 0x83354C90 + 4816 * 3;

class PokerRoundMachineTest : public PokerRoundTest {
 protected:
  uint32_t frame() {
    calls.clear();
    ctx.r3 = kTable;
    sub_824585F8(ctx, base);
    return guest::r32(ctx.r3);
  }
};

TEST_F(PokerRoundMachineTest, HandlersAndWaitStates) {
  struct Case {
    int32_t state;
    uint32_t wait;
    int32_t next;                   // state word after the frame
    std::vector<uint32_t> unbuilt;  // unbuilt routines reached, in order
    int64_t wait_after = -1;        // -1: the wait is left as it is
    uint32_t card_handle = 0;       // seat 1's first card: slot 1, card 0 when dealt
    uint32_t seat_after = 1;        // the slot to act after the frame
    uint32_t countdown_after = 2;   // the label countdown after the frame
    bool resets = false;            // the next hand's presentation reset ran
  };
  // The deal shows through its card's handle, the next hand through its
  // presentation reset; the overlay draws each frame, and in state 2 its
  // start prompt reads the money.
  const Case cases[] = {
      {3, 0, 3, {}, 3, 0x05000000, 2},  // one card, then a pause
      {3, 5, 3, {}, 4},                 // the frame step lowers the wait
      // The draw lowers the label countdown and waits for the undealt hand.
      {5, 0, 5, {}, -1, 0, 1, 1},
      // The second round passes slot 1's player, whose bet stands at the cap.
      {6, 0, 6, {}, -1, 0, 2},
      // The end of betting opens the showdown; the showdown turns the hands.
      {7, 0, 8, {}, 60, 0, 1, 1},
      {8, 0, 9, {}, 60, 0, 1, 1},
      // The settlement's wait.
      {9, 0, 10, {}, 100},
      {9, 2, 9, {}, 1},
      {11, 0, 12, {}},
      {11, 2, 11, {}, 1},
      {13, 0, 2, {}, -1, 0, 1, 2, true},
      {13, 7, 13, {}, 6},
      {14, 0, 14, {}},
      {20, 0, 20, {}},
      {-1, 0, -1, {}},
  };
  seat_players({0, 1, 4, 4});
  put_u8(kOverlaySwitch, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " wait " << c.wait);
    const uint32_t overlay_frames = u32(kOverlayFrames);
    table().display_countdown = 2;
    table().state = c.state;
    table().wait = c.wait;
    table().deal_wait = 1;
    table().current_seat = 1;
    seat(1).card_count = 0;
    seat(1).hand[0].handle = 0;
    // No presentation an earlier row started is left for the frame step to
    // poll.
    for (uint32_t p : {0u, 1u}) seat(p).fold_marker = seat(p).amount_handle = 0;
    put_u8(0x83A95DBC + 8, 0);  // the card's record: hidden once shown
    put_u32(kResetWord, 0x55);
    // One item on each seat's pile, drawn once by the frame's step.
    put_u32(kObjectCount, 0);
    for (uint32_t p : {0u, 1u}) {
      put_u32(kPiles + kPileSize * p + 4800, 1);
      put_u32(kPiles + kPileSize * p + 32, 0x7100 + p);
    }
    EXPECT_EQ(frame(), 0u);
    ASSERT_EQ(u32(kObjectCount), 2u) << "both piles drawn once";
    EXPECT_EQ(u32(kObjectList), 0x7100u);
    EXPECT_EQ(u32(kObjectList + 96), 0x7101u);
    EXPECT_EQ(u32(kResetWord), c.resets ? 0u : 0x55u);
    EXPECT_EQ(table().state.get(), c.next);
    EXPECT_EQ(table().wait.get(), c.wait_after < 0 ? c.wait : c.wait_after);
    EXPECT_EQ(table().deal_wait.get(), 0u);
    EXPECT_EQ(unbuilt_calls(), c.unbuilt);
    EXPECT_EQ(u32(kOverlayFrames), overlay_frames + 1) << "the overlay draws once a frame";
    EXPECT_EQ(seat(1).hand[0].handle.get(), c.card_handle);
    EXPECT_EQ(u8(0x83A95DBC + 8), c.card_handle != 0 ? 1 : 0);
    EXPECT_EQ(table().current_seat.get(), c.seat_after);
    EXPECT_EQ(table().display_countdown.get(), c.countdown_after);
  }
}

TEST_F(PokerRoundMachineTest, CleanUpWaitsForLoadsOnlyWhileAPlayerIsPicked) {
  struct Case {
    uint8_t pending;
    uint32_t pick, wait;
    int32_t next;
    uint32_t wait_after;
  };
  // The arrival runs on the way to 13: the picked player's greeting finds
  // no line and waits 60.
  const Case cases[] = {
      {1, 2, 0, 12, 0},                     // loads pending for the picked girl: nothing
      {1, 4, 0, 13, 0},                     // nobody picked: the clean-up goes on, nobody arrives
      {0, 2, 0, 13, 60}, {0, 2, 3, 12, 2},  // the wait counter holds it; the frame step lowers it
      {0, 2, 1, 13, 60},                    // a wait the frame step ends lets the clean-up go on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.pending) << " " << c.pick << " " << c.wait);
    table().state = 12;
    put_u8(kLoadsPending, c.pending);
    table().end_pick = c.pick;
    table().wait = c.wait;
    frame();
    EXPECT_EQ(table().state.get(), c.next);
    EXPECT_EQ(table().wait.get(), c.wait_after);
  }
}

TEST_F(PokerRoundMachineTest, LeavingFrameSetsUpThePresentationAndAnswersOne) {
  seat_players({0, 1, 4, 4});
  table().state = 2;
  put_u8(0x833B8521, 6);      // the player's character code
  put_u8(0x82BE4B58 + 6, 3);  // is girl 3
  // Girl 3's choice takes model set 0; the code's own slot would take set 1.
  put_u32(0x82D67B8C + 12, 3);
  put_u32(0x82D67B8C + 24, 2);
  put_u32(kModelSet, 7);
  seat(0).girl_code = 5;
  seat(1).girl_code = 8;
  panel().visible = 1;
  press(0x200);
  EXPECT_EQ(frame(), 1u);
  EXPECT_EQ(table().state.get(), 2);
  EXPECT_EQ(table().deal_wait.get(), 1u) << "state 2 ran this frame";
  EXPECT_EQ(u8(kMarkersReady), 1u) << "the seats were set up";
  EXPECT_EQ(u32(kModelSet), 0u);
  EXPECT_EQ(u32(0x83A95C40), 5u) << "seat 0's player";
  EXPECT_EQ(u32(0x83A95C40 + 80), 8u) << "seat 1's player";
  EXPECT_EQ(u32(0x83A95C40 + 160), 254u) << "seat 2 is empty";

  put_u8(kMarkersReady, 0);
  press(0);
  EXPECT_EQ(frame(), 0u);
  EXPECT_EQ(u8(kMarkersReady), 0u);
}

}  // namespace
}  // namespace velra::test
