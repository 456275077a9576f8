// The tug of war's bout states: the countdown of the bout set-up, the start
// buttons of the first bout, the scoring of a fall, and the bout end's choice
// between the next bout and the match result.
#include "minigames/pushing_contests/tug_of_war_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kCueWord = 0x82E253F4;

class TugOfWarStatesTest : public TugOfWarFixture {
 protected:
  // One frame of the state task's dispatch and the current state's handler.
  void frame() {
    TugOfWarState& s = state_record(base);
    if (s.state == kStateCopy(base)) {
      s.state_frames = s.state_frames.get() + 1;
    } else {
      kStateCopy(base) = s.state;
      s.step = 0;
      s.state_frames = 0;
    }
    guest::call_indirect(ctx, base, guest::load_u32(base, kHandlerTable + 4u * s.state));
  }
  void SetUp() override {
    TugOfWarFixture::SetUp();
    const uint32_t handlers[8] = {0x8269FCE0, 0, 0, 0x826A02B0, 0x826A0450, 0, 0, 0x826A0608};
    for (uint32_t s = 0; s < 8; ++s) put_u32(kHandlerTable + 4 * s, handlers[s]);
    put_u32(kHandlerTable + 4, 0x8269FF40);
    state_record(base).bouts_needed = 3;
    kStateCopy(base) = 0xEE;
  }
  // Runs state 1 until the bout starts; the frames from the countdown's
  // start to the first frame of state 3.
  int frames_to_bout() {
    state_record(base).state = 1;
    frame();  // opening motions
    EXPECT_EQ(character(base, 0).request.get(),
              state_record(base).bout_counter.get() == 0 ? 36 : 0);
    frame();  // both are in kind 0: the countdown starts
    EXPECT_EQ(u32(kCueWord), 1u);
    int n = 0;
    while (state_record(base).state == 1 && n < 200) {
      frame();
      ++n;
    }
    return n;
  }
};

// The countdown is (r & 0x7FFFFFFF) mod 60 + 30 and is counted down once in
// the frame it is drawn: the bout starts 29 to 88 frames later.
TEST_F(TugOfWarStatesTest, TheCountdownStartsTheBoutAfter29To88Frames) {
  struct Case {
    uint32_t r;
    int countdown, frames;
  } cases[] = {{60, 30, 29}, {59, 89, 88}, {0x80000000u + 59, 89, 88}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    state_record(base).bout_counter = 1;
    kStateCopy(base) = 0xEE;
    words({c.r});
    EXPECT_EQ(frames_to_bout(), c.frames);
    EXPECT_EQ(state_record(base).state, 3);
    EXPECT_EQ(hud_fade(base).step.get(), 1) << "the display fades in";
  }
}

// In the first bout a start button (0x100 or 0x10) starts the countdown,
// but only from frame 6 of the state on; later bouts wait for kind 0.
TEST_F(TugOfWarStatesTest, StartButtonsCountFromTheSixthFrameOfTheFirstBout) {
  struct Case {
    int32_t bout;
    uint32_t buttons;
    int started_at;  // frames in state when the countdown starts, -1 never
  } cases[] = {{0, 0x100, 6}, {0, 0x10, 6}, {0, 0x4, -1}, {1, 0x100, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bout * 0x1000 + c.buttons);
    TugOfWarState& s = state_record(base);
    s.state = 1;
    s.bout_counter = c.bout;
    kStateCopy(base) = 0xEE;
    put_u32(kCueWord, 0);
    for (uint32_t p = 0; p < 2; ++p) character(base, p).kind = 2;  // not yet standing
    pad(0, c.buttons);
    words({60});
    int started_at = -1;
    for (int f = 0; f < 10 && started_at < 0; ++f) {
      frame();
      if (u32(kCueWord) == 1) started_at = s.state_frames.get();
    }
    EXPECT_EQ(started_at, c.started_at);
    if (c.started_at >= 0) {
      EXPECT_EQ(character(base, 1).request.get(), 0) << "both stand up";
      EXPECT_EQ(s.countdown.get(), 29);
    }
  }
}

// A fall scores for the other player; with both fallen in one frame player 0
// is the loser.
TEST_F(TugOfWarStatesTest, AFallScoresTheOtherPlayerAndPlayer0LosesATie) {
  struct Case {
    uint8_t kind0, kind1;
    int winner;  // -1: the bout goes on
  } cases[] = {{6, 6, 1}, {6, 0, 1}, {0, 6, 0}, {5, 4, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind0 * 16 + c.kind1);
    TugOfWarState& s = state_record(base);
    s.state = 3;
    s.winner = 0xFF;
    s.wins[0] = 1;
    s.wins[1] = 1;
    kStateCopy(base) = 0xEE;
    character(base, 0).kind = c.kind0;
    character(base, 1).kind = c.kind1;
    frame();
    if (c.winner < 0) {
      EXPECT_EQ(s.state, 3);
      EXPECT_EQ(s.winner, 0xFF);
      continue;
    }
    EXPECT_EQ(s.state, 4);
    EXPECT_EQ(s.winner, c.winner);
    EXPECT_EQ(s.wins[c.winner].get(), 2);
    EXPECT_EQ(s.wins[c.winner ^ 1].get(), 1);
  }
}

// The bout-start timer set to 0 at the bout's start fades the display out in
// that first frame and then stays idle.
TEST_F(TugOfWarStatesTest, TheBoutStartFadesTheDisplayOutAtOnce) {
  state_record(base).state = 3;
  hud_fade(base).step = 1;
  frame();
  EXPECT_EQ(hud_fade(base).step.get(), -1);
  EXPECT_EQ(hud_fade(base).start_timer.get(), -1);
  EXPECT_EQ(u32(kCueWord), 2u);
  hud_fade(base).step = 0;
  frame();
  EXPECT_EQ(hud_fade(base).step.get(), 0);
}

// The bout end waits for the fallen character's motion to end, then starts
// the next bout with a new music pick, or the result once the winner has the
// bouts needed.
TEST_F(TugOfWarStatesTest, TheBoutEndWaitsForTheFallThenPicksNextBoutOrResult) {
  constexpr uint32_t kTracks = 0x82AB1184;
  for (uint32_t i = 0; i < 8; ++i) put_u32(kTracks + 4 * i, 0x500 + i);
  struct Case {
    int32_t wins1;
    uint8_t next_state;
  } cases[] = {{2, 1}, {3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wins1);
    TugOfWarState& s = state_record(base);
    s.state = 4;
    s.winner = 1;
    s.wins[1] = c.wins1;
    s.bout_counter = 2;
    kStateCopy(base) = 0xEE;
    character(base, 0).kind = 6;
    character(base, 0).motion_ended = 0;
    words({pick(4, 8)});  // the music pick: 4
    frame();
    frame();
    EXPECT_EQ(s.state, 4) << "the fall is still running";
    EXPECT_EQ(hud_fade(base).step.get(), 1);
    character(base, 0).motion_ended = 1;
    frame();
    EXPECT_EQ(s.state, 4);
    frame();
    EXPECT_EQ(s.state, c.next_state);
    if (c.next_state == 1) {
      EXPECT_EQ(s.bout_counter.get(), 3);
      EXPECT_EQ(u32(0x83961328), 4u);
      EXPECT_EQ(u32(0x83961318), 0x504u);
      EXPECT_EQ(u32(0x83961320), 0x504u);
    } else {
      EXPECT_EQ(s.bout_counter.get(), 2);
    }
  }
}

}  // namespace
}  // namespace velra::test
