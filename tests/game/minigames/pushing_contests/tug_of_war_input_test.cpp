// The tug of war's pad input and human player: the folded direction bits and
// the input ring, the look-back for a recent press, the direction requests by
// side and press source, and the effort button.
#include <vector>

#include "minigames/pushing_contests/tug_of_war_fixture.h"

namespace velra::test {
namespace {

class TugOfWarInputTest : public TugOfWarFixture {
 protected:
  void SetUp() override {
    TugOfWarFixture::SetUp();
    request_tables(
        {kOwnSideRequests, kOtherSideRequests, kOwnSideKind4Requests, kOtherSideKind4Requests});
    for (uint32_t p = 0; p < 2; ++p) {
      for (TugOfWarInputEntry& e : input_ring(base, p).entries) e = {999, 0, 0};
      character(base, p).kind = 6;  // the human steps do nothing unless a test says
    }
    kStateCopy(base) = 3;
  }
  // One frame of input with pad words for player 0 and player 1.
  void frame(uint32_t pad0, uint32_t pad1 = 0) {
    pad(0, pad0);
    pad(1, pad1);
    sub_826A1FD8(ctx, base);
  }
  const TugOfWarInputEntry& newest(uint32_t p) {
    return input_ring(base, p).entries[input_ring(base, p).newest.get()];
  }
  uint32_t recent(uint32_t p) {
    call(sub_826A3238, p);
    return guest::r32(ctx.r3);
  }
};

// The bits 0x40000 and 0x80000 replace the directions 0x4 and 0x8 when
// either is set; the rest of the word stays.
TEST_F(TugOfWarInputTest, AlternativeDirectionBitsReplaceTheDirections) {
  struct Case {
    uint32_t pad, sampled;
  } cases[] = {{0x4, 0x4},
               {0x4 | 0x80000, 0x80008},
               {0x8 | 0x40000, 0x40004},
               {0xC0000, 0xC000C},
               {0x10 | 0x40000, 0x40014}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pad);
    frame(0, c.pad);
    EXPECT_EQ(newest(1).buttons.get(), c.sampled);
    frame(0, 0);
  }
}

// A change of buttons opens a new entry counting from 1 with the newly
// pressed bits, followed by the sentinel; a held state counts up to 999.
TEST_F(TugOfWarInputTest, TheRingRecordsChangesAndHeldFrames) {
  input_ring(base, 0).newest = 15;
  frame(0x4);
  frame(0x4);
  frame(0x4 | 0x8);
  const TugOfWarInputRing& ring = input_ring(base, 0);
  EXPECT_EQ(ring.newest.get(), 1);
  EXPECT_EQ(ring.entries[0].frames.get(), 2);
  EXPECT_EQ(ring.entries[0].pressed.get(), 0x4u);
  EXPECT_EQ(ring.entries[1].frames.get(), 1);
  EXPECT_EQ(ring.entries[1].buttons.get(), 0xCu);
  EXPECT_EQ(ring.entries[1].pressed.get(), 0x8u);
  EXPECT_EQ(ring.entries[2].frames.get(), 999);
  EXPECT_EQ(ring.entries[2].buttons.get(), 0u);
  input_ring(base, 0).entries[1].frames = 998;
  frame(0xC);
  frame(0xC);
  EXPECT_EQ(ring.entries[1].frames.get(), 999);
}

// A direction press is seen for 7 frames (ages 0 to 6), through later
// entries of other buttons; the sentinel ends the look-back.
TEST_F(TugOfWarInputTest, ARecentPressIsSeenForSevenFrames) {
  struct Case {
    int held, after;  // frames the press is held, frames of the next state
    uint32_t found;
  } cases[] = {{1, 0, 0x4}, {1, 6, 0x4}, {1, 7, 0}, {4, 3, 0x4}, {4, 4, 0}, {7, 0, 0x4}, {8, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held * 10 + c.after);
    for (TugOfWarInputEntry& e : input_ring(base, 0).entries) e = {999, 0, 0};
    input_ring(base, 0).previous_buttons = 0;
    frame(0);
    for (int i = 0; i < c.held; ++i) frame(0x4);
    for (int i = 0; i < c.after; ++i) frame(0x10);
    EXPECT_EQ(recent(0), c.found);
  }
  // Only direction presses count.
  for (TugOfWarInputEntry& e : input_ring(base, 0).entries) e = {999, 0, 0};
  frame(0x10);
  EXPECT_EQ(recent(0), 0u);
}

// The own-side direction (0x4 for player 0, 0x8 for player 1) asks for the
// first table's motion of the player's class, the other for the second's;
// both at once count as the own side. Nothing outside states 3 and 4.
TEST_F(TugOfWarInputTest, DirectionsRequestByTheSideOfThePlayer) {
  player(base, 0).motion_class = 0;
  player(base, 1).motion_class = 2;
  struct Case {
    uint8_t state;
    uint32_t pad0, pad1;
    uint16_t request0, request1;
  } cases[] = {{3, 0x4, 0x8, 0x1000, 0x1002},
               {4, 0x8, 0x4, 0x2000, 0x2002},
               {3, 0xC, 0xC, 0x1000, 0x1002},
               {3, 0x80000, 0x40000, 0x2000, 0x2002},
               {1, 0x4, 0x8, 0xFFFF, 0xFFFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pad0);
    kStateCopy(base) = c.state;
    for (uint32_t p = 0; p < 2; ++p) {
      character(base, p).kind = 0;
      character(base, p).request = kNoMotion;
    }
    frame(c.pad0, c.pad1);
    EXPECT_EQ(character(base, 0).request.get(), c.request0);
    EXPECT_EQ(character(base, 1).request.get(), c.request1);
  }
}

// The press source: held buttons in an open window, the recent press when
// the window has just opened or the kind has just become 0, and the kind-4
// tables while the flag C+70 is set with the window closed.
TEST_F(TugOfWarInputTest, ThePressSourceFollowsTheWindowAndKind) {
  frame(0x4);  // pressed at age 0
  frame(0);    // released: the press is 1 frame old
  struct Case {
    const char* what;
    uint8_t kind, window, flag70, previous_kind, previous_window, previous_flag70;
    uint16_t request;
  } cases[] = {
      {"window open, held buttons", 1, 1, 0, 1, 1, 0, 0xFFFF},
      {"window just opened", 1, 1, 0, 1, 0, 0, 0x1001},
      {"kind just became 0", 0, 0, 0, 2, 0, 0, 0x1001},
      {"kind 0 from kind 0", 0, 0, 0, 0, 0, 0, 0xFFFF},
      {"kind 3 closed", 3, 0, 0, 3, 0, 0, 0xFFFF},
      {"kind 4 flag just set", 4, 0, 1, 4, 0, 0, 0x3001},
      {"kind 4 flag held", 4, 0, 1, 4, 0, 1, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TugOfWarCharacter& ch = character(base, 0);
    ch.kind = c.kind;
    ch.window = c.window;
    ch.flag70 = c.flag70;
    ch.request = kNoMotion;
    player(base, 0).previous_kind = c.previous_kind;
    player(base, 0).previous_window = c.previous_window;
    player(base, 0).previous_flag70 = c.previous_flag70;
    call(sub_826A2220, 0);
    EXPECT_EQ(ch.request.get(), c.request);
  }
}

// The effort button raises the rate for eight frames of a phase; after that
// the rate stays as it is until the counter is cleared; released, the rest
// rate comes back.
TEST_F(TugOfWarInputTest, TheEffortButtonActsForEightFrames) {
  character(base, 0).kind = 5;
  std::vector<float> rates;
  for (int f = 0; f < 9; ++f) {
    character(base, 0).effort_rate = 7.0f;
    frame(0x10);
    rates.push_back(character(base, 0).effort_rate.get());
  }
  EXPECT_EQ(rates, (std::vector<float>{3, 3, 3, 3, 3, 3, 3, 3, 7}));
  EXPECT_EQ(player(base, 0).effort_frames.get(), 8);
  frame(0);
  EXPECT_EQ(character(base, 0).effort_rate.get(), 1.0f);
}

}  // namespace
}  // namespace velra::test

namespace velra::test {
namespace {

// A ring that was never set up (every entry 0 frames) ends the look-back
// after one round instead of searching for ever.
TEST_F(TugOfWarInputTest, TheLookBackEndsAfterOneRoundOfTheRing) {
  for (TugOfWarInputEntry& e : input_ring(base, 0).entries) e = {0, 0, 0x10};
  EXPECT_EQ(recent(0), 0u);
}

}  // namespace
}  // namespace velra::test
