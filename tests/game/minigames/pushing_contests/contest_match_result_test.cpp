// The pushing contest's match result and end: the prize of a won match on the
// payout screen, the payout screen's steps, the end of the winner's closing
// motion and the end request.
#include "current_girl_money.h"
#include "contest_state_fixture.h"

namespace velra::test {
namespace {

constexpr uint32_t kMoney = 0x83986DA8;  // the current girl's money word
constexpr uint32_t kPayout = 0x8341F988;
constexpr uint32_t kCountdown = 0x8341F984;
constexpr uint32_t kPhase = 0x8341F9F8;
constexpr uint32_t kTracks = 0x40020000;

class PushContestMatchResultTest : public ContestStateFixture {
 protected:
  void SetUp() override {
    ContestStateFixture::SetUp();
    velra::test::make_money_girl(base, 3);
    put_u32(kMoney, 123456);
    contest::kCameraTracks(base) = kTracks;
  }
  void call(void (*handler)(PPCContext&, uint8_t*)) {
    ctx.r3 = kR;
    handler(ctx, base);
  }
};

// Player 0's match pays 20,000 and, when player 1 won no bout, 30,000 more,
// shown as two amounts on the payout screen with the money from before the
// credit; a match won by player 1 credits nothing and opens no payout screen.
TEST_F(PushContestMatchResultTest, PrizeOfTheMatchByTheOpponentsBouts) {
  struct Case {
    int32_t out, won1;
    bool paid;
    uint32_t credit, second;
  };
  for (const Case& c : {Case{2, 0, true, 50000, 30000}, Case{2, 1, true, 20000, 0},
                        Case{2, 2, true, 20000, 0}, Case{1, 0, false, 0, 0}}) {
    guest::fill_guest(base, kPayout, 0xEE, 44);
    put_u32(kCountdown, 7);
    p(0).bouts_won = c.out == 2 ? 3 : 1;
    p(1).bouts_won = c.won1 + (c.out == 1 ? 3 : 0);
    r().out = c.out;
    put_u32(kMoney, 123456);
    calls.clear();
    call(sub_8269B5B8);
    EXPECT_EQ(u32(kMoney), 123456 + c.credit) << c.out << ":" << c.won1;
    if (!c.paid) {
      EXPECT_EQ(u32(kPayout), 0xEEEEEEEEu) << "no payout screen";
      EXPECT_EQ(u32(kCountdown), 7u);
      continue;
    }
    EXPECT_EQ(u32(kPayout), 5u);
    EXPECT_EQ(u32(kPayout + 4), 123456u);
    EXPECT_EQ(u32(kPayout + 12), 20000u);
    EXPECT_EQ(u32(kPayout + 16), c.second) << c.won1;
    EXPECT_EQ(u32(kPayout + 20), 0u);
    EXPECT_EQ(u32(kPayout + 36), 2u);
    EXPECT_EQ(u32(kPayout + 40), 0x82E71DA0u);
    EXPECT_EQ(u32(kCountdown), 90u);
    EXPECT_EQ(u32(kPhase), 0u);
  }
}

// The winner stands at the platform's middle in its closing pose (the pose
// move, one of its girl's closing motions by the draw); the closing scene is
// set on camera track 0.
TEST_F(PushContestMatchResultTest, WinnerTakesTheClosingPoseOnTrackZero) {
  put_u8(character(1) + 1, 0x22);
  put_u8(contest::kGirlIndexTable + 0x22, 7);  // closing motions 1208 to 1211
  set_draws({draw_of(2, 4)});
  p(0).move_id = 5;
  put_f32(0x821CB07C, 1.0f);
  put_f32(0x823EBD64, 2.0f);
  put_f32(0x821CB084, 3.0f);
  put_u32(kTracks + 3620, 1);
  put_u32(kTracks + 3536, 9);
  contest::kCameraTrackIndex(base) = 4;
  r().out = 1;
  call(sub_8269B5B8);
  EXPECT_EQ(f32(character(1) + 12), 1.0f);
  EXPECT_EQ(f32(character(1) + 16), 2.0f);
  EXPECT_EQ(f32(character(1) + 20), 3.0f);
  EXPECT_EQ(f32(character(0) + 12), 0.0f);
  EXPECT_EQ(p(1).move_id, 86);
  EXPECT_EQ(u8(character(1) + 11), 1) << "posed";
  EXPECT_EQ(u16(character(1) + 52), 1210u);
  EXPECT_EQ(p(0).move_id, 5) << "the loser keeps its move";
  EXPECT_EQ(u8(character(0) + 11), 0);
  EXPECT_EQ(r().phase_frames, 30);
  EXPECT_EQ(r().fade_rate, -1);
  EXPECT_EQ(static_cast<int32_t>(u32(0x82E253F4)), 5);
  EXPECT_EQ(u32(kTracks + 3536), 0u);
  EXPECT_EQ(u32(kTracks + 2928), 8u);
  EXPECT_EQ(u32(kTracks + 2880 + 16), 1u) << "the winner in the block";
  EXPECT_EQ(contest::kCameraTrackIndex(base), 0u);
  EXPECT_EQ(u32(kTracks + 3600), 11u);
  EXPECT_EQ(u32(kTracks + 4132), 0u);
}

// The payout screen: the countdown from 90 is decreased before it is tested,
// so the go comes on the 90th update; then the wait for the credit, 60
// frames and the close of window slot 8.
TEST_F(PushContestMatchResultTest, PayoutScreenStepsAfterAWinOfPlayerZero) {
  r().out = 2;
  call(sub_8269B5B8);
  put_u16(0x83427210, 1000);  // the closing motion goes on
  int go = 0;
  for (int n = 1; n <= 95 && go == 0; ++n) {
    call(sub_8269B7B0);
    if (u8(kPayout + 29) == 1) go = n;
  }
  EXPECT_EQ(go, 90);
  EXPECT_EQ(u32(kPhase), 1u);
  call(sub_8269B7B0);
  EXPECT_EQ(u32(kPhase), 1u) << "waits for the credit";
  put_u32(kPayout + 32, 2);
  call(sub_8269B7B0);
  EXPECT_EQ(u32(kPhase), 2u);
  EXPECT_EQ(u32(kCountdown), 60u);
  for (int n = 0; n < 60; ++n) call(sub_8269B7B0);
  EXPECT_EQ(u32(kPhase), 3u);
  EXPECT_EQ(r().next_state, 0);

  // After a loss of player 0 the payout words stay as they are.
  put_u32(kCountdown, 5);
  put_u32(kPhase, 0);
  r().out = 1;
  call(sub_8269B7B0);
  EXPECT_EQ(u32(kCountdown), 5u);
}

// 15 frames before the end of the winner's closing motion the payout record
// is finished (also after a loss); at its end the end state is requested.
TEST_F(PushContestMatchResultTest, ClosingMotionEndRequestsTheEndState) {
  struct Case {
    int32_t out;
    uint32_t winner, n;
    uint16_t length;
    bool finished;
    int32_t next;
  };
  for (const Case& c : {Case{1, 1, 85, 100, true, 0}, Case{2, 0, 84, 100, false, 0},
                        Case{1, 1, 100, 100, false, 6}, Case{2, 0, 120, 100, false, 6}}) {
    put_u32(kPayout + 32, 0);
    for (uint32_t i = 0; i < 2; ++i) {
      put_u32(0x834271F0 + 288 * i, i == c.winner ? c.n : 0);
      put_u16(0x83427210 + 288 * i, i == c.winner ? c.length : 50);
    }
    r().out = c.out;
    r().next_state = 0;
    call(sub_8269B7B0);
    EXPECT_EQ(u32(kPayout + 32), c.finished ? 2u : 0u) << c.n;
    EXPECT_EQ(r().next_state, c.next) << c.n;
  }
}

// The end state clears the cue and then reports the event finished.
TEST_F(PushContestMatchResultTest, EndStateReportsTheEventFinished) {
  put_u32(0x82E253F4, 5);
  put_u8(0x833B851E, 1);
  call(sub_8269B988);
  EXPECT_EQ(static_cast<int32_t>(u32(0x82E253F4)), -1);
  EXPECT_EQ(u8(0x833B74B3), 0);
  call(sub_8269B9A8);
  EXPECT_EQ(u8(0x833B74B3), 1);
  EXPECT_EQ(u8(0x833B851E), 0);
}

}  // namespace
}  // namespace velra::test
