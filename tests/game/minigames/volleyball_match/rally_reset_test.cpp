// The rally reset, the player reset and the player-action task's set-up.
#include "match_fixture.h"

namespace velra::test {
namespace {

// Three guest routines are run over prepared guest memory and the fields each one leaves are
// checked. The tests plant values that differ from the expected ones, call one routine through ctx
// and base, then read the memory back, so a planted field that the routine skips shows up. The
// rally reset must also do the work of the player reset, which is why both tests share set_moving
// and expect_stopped. The task set-up is checked apart, with a guard byte behind the ball block.
constexpr uint32_t kK3 = 0x821CE7D4, kKC = 0x823EB908, kKD = 0x821CE114;
constexpr uint32_t kTimeScale = 0x834262A4;
constexpr uint32_t kSoundEnable = 0x83950563, kBallScale = 0x83950574;
constexpr uint32_t kFirstBallScript = 0x82AED2E8;

class RallyResetTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    // The constants get five different values, all exact in binary, so an exact comparison with
    // 1.5, 0.25 or 0.375 tells which constant a field was loaded from. Two equal values would hide
    // a mix-up.
    put_f32(kUnitFloat, 1.5f);
    put_f32(kNeutralFloat, 0.25f);
    put_f32(kK3, 0.375f);
    put_f32(kKC, 9.5f);
    put_f32(kKD, 0.875f);
  }
  // k is the record's place in memory, 20 bytes apart, not its age, and the reference writes
  // straight into guest memory.
  VolleyContactHistory& log(uint32_t k) {
    return guest::at<VolleyContactHistory>(base, kContactHistory + 20 * k);
  }
  VolleyBallState& b() { return ball(base); }
  // Every player approaching, on a path and in a jump flight.
  void set_moving() {
    put_bytes(kMoveTargets, std::vector<uint8_t>(288, 0xCD).data(), 288);
    for (uint32_t i = 0; i < 4; ++i) {
      auto& path = guest::at<PathRecord>(base, kPathRecords + 12 * i);
      path = {1, {}, 5, 0x40000000};
      auto& flight = guest::at<JumpFlightRecord>(base, kJumpFlights + 24 * i);
      flight.active = 1;
      flight.phase = 2;
      flight.frames = 9;
    }
  }
  // The player reset stops every approach, path and flight.
  void expect_stopped() {
    for (uint32_t k = 0; k < 288; ++k) EXPECT_EQ(u8(kMoveTargets + k), 0) << "+" << k;
    for (uint32_t i = 0; i < 4; ++i) {
      const auto& path = guest::at<PathRecord>(base, kPathRecords + 12 * i);
      EXPECT_EQ(path.active, 0) << i;
      EXPECT_EQ(path.steps.get(), 0u) << i;
      EXPECT_EQ(path.next.get(), 0u) << i;
      const auto& flight = guest::at<JumpFlightRecord>(base, kJumpFlights + 24 * i);
      EXPECT_EQ(flight.active, 0) << i;
      EXPECT_EQ(flight.phase, 0) << i;
      EXPECT_EQ(flight.frames.get(), 0u) << i;
    }
  }
};

TEST_F(RallyResetTest, TheRallyStartsWithAnEmptyLogAndOnlyTheServingSidesServer) {
  struct Case {
    uint8_t serving, server0, server1;
    uint8_t taker0, taker1;
  };
  const Case cases[] = {
      {0, 2, 1, 2, 0xFF},     // team 0 serves with player 2
      {1, 2, 3, 0xFF, 3},     // team 1 serves with player 3
      {0, 1, 3, 0xFF, 0xFF},  // team 0's server byte names a player of team 1
  };
  for (const Case& c : cases) {
    for (uint32_t k = 0; k < 8; ++k) {
      log(k) = {};
      // k & 3 gives players 0 to 3 twice, so no record starts out with the 0xFF of an empty one.
      log(k).player = static_cast<uint8_t>(k & 3);
      log(k).action = 3;
      log(k).ball_t = 7.0f;
    }
    kContactHistoryIndex(base) = 5;
    put_u8(kPointWon, 2);
    put_u8(kPointWon + 1, 1);
    kRallyContacts(base) = 4;
    kServingTeam(base) = c.serving;
    for (uint32_t t = 0; t < 2; ++t) {
      team(t).touches = 2;
      team(t).action_flag = 1;
      // Player 0 is neither an expected taker nor 0xFF, so the routine has to write this byte for
      // both teams.
      team(t).taker = 0;
    }
    team(0).server = c.server0;
    team(1).server = c.server1;
    kBallSide(base) = 7;
    kSideChangeFlag(base) = 1;
    b().pending_code = 3;
    b().contact_code = 4;
    b().target = {5.0f, 6.0f, 7.0f};
    set_moving();
    sub_82689720(ctx, base);
    expect_stopped();  // through the player reset

    // A team gets a taker only if it serves and its server byte names one of its own players,
    // where player p belongs to team p & 1. In the third case team 0 serves but its byte names the
    // odd player 1, so both takers end up 0xFF.
    EXPECT_EQ(team(0).taker, c.taker0) << int{c.serving};
    EXPECT_EQ(team(1).taker, c.taker1) << int{c.serving};
    for (uint32_t t = 0; t < 2; ++t) {
      EXPECT_EQ(team(t).touches, 0);
      EXPECT_EQ(team(t).action_flag, 0);
    }
    EXPECT_EQ(kBallSide(base), c.serving);
    for (uint32_t k = 0; k < 8; ++k) {
      // An emptied record is not zeroed: player and motion are all ones, the flag is 1 and ball_t
      // holds the value of kK3.
      EXPECT_EQ(log(k).player, 0xFF) << k;
      EXPECT_EQ(log(k).action, kEmptyContact) << k;
      EXPECT_EQ(log(k).flag, 1) << k;
      EXPECT_EQ(log(k).ball_t.get(), 0.375f) << k;
      EXPECT_EQ(log(k).roll.motion.get(), 0xFFFF) << k;
    }
    EXPECT_EQ(kContactHistoryIndex(base), 0);
  }
  EXPECT_EQ(u8(kPointWon), 0);
  EXPECT_EQ(u8(kPointWon + 1), 0);
  EXPECT_EQ(kRallyContacts(base), 0);
  EXPECT_EQ(kSideChangeFlag(base), 0);
  EXPECT_EQ(u8(kRallyBytes), 0xFF);
  EXPECT_EQ(f32(kTimeScale), 1.5f);
  EXPECT_EQ(f32(kServeLevel), 0.375f);
  EXPECT_EQ(f32(kServeRate), 0.375f);
  EXPECT_EQ(b().target.x.get(), 0.25f);
  EXPECT_EQ(b().target.z.get(), 0.25f);
  EXPECT_EQ(b().pending_code, 0xFF);
  EXPECT_EQ(b().contact_code, 0xFF);
  // The rally reset sets this byte to 1, while the task set-up below must leave it 0.
  EXPECT_EQ(u8(kSoundEnable), 1);
  EXPECT_EQ(b().serve_mark, 1);
  EXPECT_EQ(f32(kBallScale), 1.5f);
}

TEST_F(RallyResetTest, ThePlayerResetLeavesOnlyTheQueuedRateInThePlayerRecords) {
  for (uint32_t i = 0; i < 4; ++i) {
    // All 92 bytes are filled, so the loop below can prove byte by byte that the record is
    // cleared.
    guest::fill_guest(base, kPlayerRecords + 92 * i, 0xAB, 92);
    put_u8(kJumpScripts + 36 * i, 1);
    put_u16(kPlayerSnapshots + 6 * i, 0x1234);
  }
  auto& slow = guest::at<SlowMotionRecord>(base, kSlowMotion);
  // A slow motion owned by player 2 is under way, with the time scale at 0.5. The reset has to end
  // it and put the scale back to the unit value.
  slow.owner = 2;
  slow.active = 1;
  slow.counter = 5;
  slow.duration = 9;
  slow.modifier = 0.5f;
  put_f32(kTimeScale, 0.5f);
  put_u8(kServeBlock + 16, 1);
  put_u8(kServeBlock + 17, 1);
  set_moving();
  sub_8268B260(ctx, base);
  expect_stopped();
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t at = kPlayerRecords + 92 * i;
    EXPECT_EQ(f32(at + 4), 1.5f) << i;
    for (uint32_t o = 0; o < 92; ++o) {
      // Bytes 4 to 7 hold the float checked just above, which is 1.5 and so not all zero.
      if (o < 4 || o >= 8) {
        EXPECT_EQ(u8(at + o), 0) << i << " +" << o;
      }
    }
    EXPECT_EQ(u32(kPickRecords + 100 * i + 88), 0xFFFFFFFFu) << i;
    EXPECT_EQ(u8(kJumpScripts + 36 * i), 0) << i;
    EXPECT_EQ(u16(kPlayerSnapshots + 6 * i), 0) << i;
    EXPECT_EQ(u16(kPlayerSnapshots + 6 * i + 2), 0x2000) << i;
  }
  EXPECT_EQ(slow.owner, 0xFF);
  EXPECT_EQ(slow.active, 0);
  EXPECT_EQ(slow.counter.get(), 0);
  EXPECT_EQ(slow.duration.get(), 0);
  EXPECT_EQ(slow.modifier.get(), 1.5f);
  EXPECT_EQ(slow.end_modifier.get(), 1.5f);
  EXPECT_EQ(slow.step.get(), 0.25f);
  EXPECT_EQ(f32(kTimeScale), 1.5f);
  EXPECT_EQ(u8(kServeBlock + 16), 0);
  EXPECT_EQ(u8(kServeBlock + 17), 0);
  EXPECT_EQ(f32(kServeBlock + 12), 0.25f);
}

TEST_F(RallyResetTest, TheTaskSetUpClearsTheBallToItsDefaultsAndArmsTheFirstScript) {
  // The runner's list must receive the word stored at this address, 0x82C00040, not the address
  // itself.
  put_u32(kFirstBallScript, 0x82C00040);
  guest::fill_guest(base, kBallState, 0xCD, sizeof(VolleyBallState));
  guest::fill_guest(base, kVoiceReactions, 0x11, 96);
  put_u8(kAttackRecord, 0x5A);
  auto& runner = guest::at<VolleyReplayRecord>(base, kReplayRecord);
  runner.stop = 1;
  sub_8268B088(ctx, base);
  EXPECT_EQ(runner.list.get(), 0x82C00040u);
  EXPECT_EQ(runner.requested.get(), -1);
  EXPECT_EQ(runner.current.get(), -1);
  EXPECT_EQ(runner.last.get(), -1);
  EXPECT_EQ(runner.stop.get(), 0);
  EXPECT_EQ(runner.time.get(), 0.25f);
  for (uint32_t i = 0; i < 4; ++i) {
    const auto& v = guest::at<VoiceReactionRecord>(base, kVoiceReactions + 24 * i);
    EXPECT_EQ(v.state, 0xFF) << i;
    EXPECT_EQ(v.called, 0) << i;
    EXPECT_EQ(v.delayed_voice.get(), 0xFFFFFFFFu) << i;
    EXPECT_EQ(v.delayed_variant.get(), 0xFFFF) << i;
    EXPECT_EQ(v.delay.get(), 0) << i;
    EXPECT_EQ(v.call_lock.get(), 0) << i;
  }
  // Cleared, then the defaults.
  EXPECT_EQ(b().pos.x.get(), 0.0f);
  EXPECT_EQ(u32(kBallState + 7424), 0u);  // the block's last word
  // The neutral 0.25 survives only if these fields are written after the block is cleared.
  EXPECT_EQ(b().speed.get(), 0.25f);
  EXPECT_EQ(b().launch_speed.get(), 0.25f);
  EXPECT_EQ(b().previous_speed.get(), 0.25f);
  EXPECT_EQ(b().contact_action.get(), 0xFFFF);
  EXPECT_EQ(b().pending_code, 0xFF);
  EXPECT_EQ(b().gravity.get(), 9.5f);
  EXPECT_EQ(b().damping.get(), 0.875f);
  EXPECT_EQ(b().contact_argument.get(), 1.5f);
  EXPECT_EQ(u8(kSoundEnable), 0);
  EXPECT_EQ(f32(kBallScale), 1.5f);
  EXPECT_EQ(b().serve_mark, 1);
  // The record after the block is not part of it.
  EXPECT_EQ(u8(kAttackRecord), 0x5A);
}

}  // namespace
}  // namespace velra::test
