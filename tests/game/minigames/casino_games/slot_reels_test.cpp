// The reels of the player's slot machine and the spin steps around them: the
// reels stop left to right on their targets, the stop index, the near miss,
// a target missing from its strip, the brake blend, the stop sounds, and the
// spin start, spin end (with the top prize's leaving sequence) and payout
// wait.
#include <array>
#include <vector>

#include "slot_hall_fixture.h"
#include "sound_probe.h"

namespace velra::test {
namespace {

namespace cg = game::casino_games;
namespace sm = game::sound_manager;

constexpr uint32_t kMachine = 5;
constexpr uint32_t kStrips = 0x52002000, kSoundRows = 0x52003000, kPrizeSounds = 0x52004000;
constexpr uint32_t kStepList = 0x83AB3850;

// The step numbers of the step list's eight slots.
std::vector<uint8_t> listed_steps(const uint8_t* base) {
  std::vector<uint8_t> out;
  for (uint32_t j = 0; j < 8; ++j) out.push_back(guest::load_u8(base, kStepList + 32 + j));
  return out;
}
void list_steps(uint8_t* base, std::initializer_list<uint8_t> steps) {
  uint32_t j = 0;
  for (uint8_t step : steps) guest::store_u8(base, kStepList + 32 + j++, step);
  for (; j < 8; ++j) guest::store_u8(base, kStepList + 32 + j, 0xFF);
}
constexpr uint8_t F = 0xFF;
constexpr uint32_t kStopStep = 3120;
constexpr uint32_t kEnd = 0x77777777;

class SlotReelsTest : public SlotHallTest {
 protected:
  void SetUp() override {
    SlotHallTest::SetUp();
    hall().machine = kMachine;
    put_u32(cg::kSlotStrips + 4 * kMachine, kStrips);
    put_u32(0x82E22704, kStopStep);
    put_f32(0x82063DE0, 1.0f);
    for (uint32_t l = 0; l < 21; ++l) put_u32(0x82D69600 + 4 * l, 3000 * l + 17);
    // Every spin-up profile climbs in two frames; the brake profiles tell
    // themselves apart by their lengths (default 4 words, late 6, early 5).
    for (uint32_t p : {0x82D691B0u, 0x82D693A0u, 0x82D69470u}) profile(p, {100, 200});
    profile(0x82D69350, {5, 6, 7, 8});
    profile(0x82D69540, {0, 0, 0, 0, 0, 0});
    profile(0x82D695B0, {0, 0, 0, 0, 0});
  }
  void profile(uint32_t at, std::initializer_list<uint32_t> words) {
    uint32_t i = 0;
    for (uint32_t w : words) put_u32(at + 4 * i++, w);
    put_u32(at + 4 * i, kEnd);
  }
  void strip(uint32_t reel, const std::array<uint8_t, 21>& symbols) {
    for (uint32_t i = 0; i < 21; ++i) put_u8(kStrips + 21 * reel + i, symbols[i]);
  }
  cg::SlotReel& reel(uint32_t j) { return hall().machines[kMachine].reel[j]; }
  void frame() {
    ctx.r3 = kHall;
    sub_82456AD0(ctx, base);
  }
  uint32_t step(void (*routine)(PPCContext&, uint8_t*)) {
    calls.clear();
    ctx.r3 = kHall;
    routine(ctx, base);
    return guest::r32(ctx.r3);
  }
  // A reel at full speed whose next frame stands on stop `index`.
  void at_full_speed(uint32_t j, uint32_t index, int32_t countdown) {
    reel(j).busy = cg::kReelFullSpeed;
    reel(j).countdown = countdown;
    const uint32_t a = (0x10000 - kStopStep * index - kStopStep / 2) & 0xFFFF;
    reel(j).angle = 0x30000 + a - 0x444;
  }
  uint32_t frames_until_brake(uint32_t j, uint32_t limit) {
    for (uint32_t n = 1; n <= limit; ++n) {
      frame();
      if (reel(j).busy != cg::kReelFullSpeed) return n;
    }
    return 0;
  }
};

// A whole spin: reel 0 may brake after its 45 frames, each later reel no
// sooner than 8 frames after the one before; each ends on its target at the
// stop angle of its stop (plus the brake profile's last word).
TEST_F(SlotReelsTest, ReelsStopLeftToRightOnTheirTargets) {
  strip(0, {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6});
  strip(1, {6, 5, 4, 3, 2, 1, 0, 6, 5, 4, 3, 2, 1, 0, 6, 5, 4, 3, 2, 1, 0});
  strip(2, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1});
  const std::array<int8_t, 3> targets{2, 5, 1};
  for (uint32_t j = 0; j < 3; ++j) reel(j).symbol = targets[j];
  hall().outcome = cg::kNoOutcome;
  step(sub_82455BA0);
  std::array<int, 3> braking{}, stopped{};
  for (int n = 1; n <= 4000 && stopped[2] == 0; ++n) {
    frame();
    for (uint32_t j = 0; j < 3; ++j) {
      if (braking[j] == 0 && reel(j).busy >= cg::kReelBrakeSetUp) braking[j] = n;
      if (stopped[j] == 0 && braking[j] != 0 && reel(j).busy == cg::kReelStopped) stopped[j] = n;
    }
  }
  ASSERT_NE(stopped[2], 0);
  EXPECT_GE(braking[0], 46);
  EXPECT_GE(braking[1], braking[0] + 8);
  EXPECT_GE(braking[2], braking[1] + 8);
  EXPECT_LT(stopped[0], stopped[1]);
  EXPECT_LT(stopped[1], stopped[2]);
  for (uint32_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const uint32_t stop = reel(j).stop;
    EXPECT_EQ(u8(kStrips + 21 * j + stop), targets[j]);
    EXPECT_EQ(reel(j).shown, targets[j]);
    // The default brake profile ends on its word 8.
    EXPECT_EQ(reel(j).angle & 0xFFFF, 3000 * stop + 17 + 8);
  }
}

// The stop index is the turn left over the stop step; 21 or more reads 0, a
// step of 0 gives 0.
TEST_F(SlotReelsTest, TheStopIndexReadsZeroFromTwentyOneOn) {
  strip(0, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60});
  strip(1, {70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90});
  const struct {
    uint32_t step, angle_after;
    uint32_t stop;
  } cases[] = {
      {3000, 0x10000 - 60000, 20},  // 60000 / 3000
      {3000, 1, 0},                 // 65535 / 3000 = 21
      {3000, 0, 0},                 // a full turn
      {0, 0x1234, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << c.angle_after);
    put_u32(0x82E22704, c.step);
    reel(0).busy = cg::kReelFullSpeed;
    reel(0).countdown = 100;
    reel(0).angle = 0x50000 + c.angle_after - 0x444;
    frame();
    EXPECT_EQ(reel(0).stop.get(), c.stop);
    EXPECT_EQ(reel(0).shown, 40 + c.stop);
  }
}

// The third reel of a near miss passes its target until the prepared stop
// and brakes with the mode's profile; when the prepared stop does not show
// the target it stops on the target once its countdown is -46 or lower, the
// mode cleared, with the default profile.
TEST_F(SlotReelsTest, ANearMissReelWaitsForItsPreparedStop) {
  strip(2, {0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0});
  const struct {
    uint32_t mode, near_stop;
    uint32_t stop, mode_after, brake_total;
    bool late;
  } cases[] = {
      {1, 3, 3, 1, 5, false},
      {2, 3, 3, 2, 4, false},
      {1, 7, 12, 0, 3, true},  // stop 7 shows 0: a turn later, stop 12
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.near_stop);
    reel(2).symbol = 4;
    reel(2).near_stop = c.near_stop;
    hall().near_miss = c.mode;
    hall().outcome = cg::kNoOutcome;
    at_full_speed(2, 13, 0);
    ASSERT_NE(frames_until_brake(2, 200), 0u);
    EXPECT_EQ(reel(2).stop.get(), c.stop);
    EXPECT_EQ(hall().near_miss.get(), c.mode_after);
    if (c.late) {
      EXPECT_LE(reel(2).countdown.get(), -46);
    }
    frame();
    EXPECT_EQ(reel(2).brake_total.get(), c.brake_total);
  }
}

// A target that is nowhere on its strip: the reel stops where it stands one
// turn (61 frames) past its countdown and releases the next reel.
TEST_F(SlotReelsTest, AReelWithoutItsTargetStopsAfterOneMoreTurn) {
  strip(0, {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1, 2});
  reel(0).symbol = 6;
  reel(1).countdown = 2500;
  at_full_speed(0, 10, 1);
  reel(1).busy = cg::kReelStopped;
  EXPECT_EQ(frames_until_brake(0, 200), 62u);  // countdown 0, then 61 frames below it
  EXPECT_EQ(reel(0).countdown.get(), -61);
  EXPECT_EQ(reel(1).countdown.get(), 8);
}

// Braking over the default profile {5, 6, 7, 8}: the first word at once, then
// base + (distance x (1 - (t - 1) / total), truncated, low 16 bits) + word.
TEST_F(SlotReelsTest, BrakingBlendsTheDistanceIn) {
  const struct {
    int32_t distance;
    std::array<uint32_t, 4> angles;
  } cases[] = {
      {3000, {5, 999 + 6, 1999 + 7, 3000 + 8}},  // 3000 x 0.33333331 = 999.99994
      {-3000, {5, 64537 + 6, 63537 + 7, 62536 + 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    constexpr uint32_t kBase = 0x70000;
    reel(0).busy = cg::kReelBrakeSetUp;
    reel(0).angle = kBase;
    reel(0).distance = c.distance;
    reel(0).frames = 10;
    for (uint32_t n = 0; n < 4; ++n) {
      frame();
      EXPECT_EQ(reel(0).angle.get(), kBase + c.angles[n]) << n;
      EXPECT_EQ(reel(0).busy, n < 3 ? cg::kReelBraking : cg::kReelStopped) << n;
    }
    EXPECT_EQ(reel(0).frames.get(), 14u);
    EXPECT_EQ(reel(0).brake_total.get(), 3u);
  }
}

// The stop row of the reel's symbol by how many neighbours match, an id of
// 0xFFFF playing nothing; the prize's sound on the third reel of a won spin;
// the stop sound 495 after every stop; nothing past reel 2.
TEST_F(SlotReelsTest, StopSoundsFollowTheMatchingReels) {
  put_u32(0x82D690FC + 4 * kMachine, kSoundRows);
  put_u32(0x82D69120 + 4 * kMachine, kPrizeSounds);
  std::vector<uint32_t> events{495};
  for (uint32_t s = 0; s < 7; ++s) {
    for (uint32_t c = 0; c < 3; ++c) {
      const uint32_t id = 1000 + 10 * s + c;
      put_u32(kSoundRows + 24 * s + 4 * c, 0x00AB0000 | id);
      events.push_back(id);
    }
  }
  put_u32(kSoundRows + 24 * 3 + 4, 0x0001FFFF);
  for (uint32_t i = 0; i < 4; ++i) {
    put_u32(kPrizeSounds + 4 * i, 0xABCD0000 | (2000 + i));
    events.push_back(2000 + i);
  }
  SoundProbe sound(ctx, base);
  sound.ready(events);
  const struct {
    std::array<int8_t, 3> s;
    uint32_t reel;
    uint8_t outcome;
    std::vector<uint32_t> played;
  } cases[] = {
      {{1, 1, 1}, 0, 255, {1010, 495}}, {{1, 1, 1}, 1, 255, {1011, 495}},
      {{1, 1, 1}, 2, 255, {1012, 495}}, {{1, 2, 2}, 2, 255, {1021, 495}},
      {{2, 2, 1}, 2, 255, {1011, 495}}, {{1, 2, 1}, 1, 255, {1020, 495}},
      {{3, 3, 3}, 1, 255, {495}},       {{1, 1, 1}, 2, 2, {1012, 2002, 495}},
      {{1, 1, 1}, 1, 2, {1011, 495}},   {{1, 1, 1}, 3, 2, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.s[0]} << int{c.s[1]} << int{c.s[2]} << " " << c.reel
                                    << " " << int{c.outcome});
    for (uint32_t j = 0; j < 3; ++j) reel(j).symbol = c.s[j];
    hall().outcome = c.outcome;
    ctx.r3 = kHall;
    ctx.r4 = c.reel;
    sub_82457050(ctx, base);
    EXPECT_EQ(sound.take_cues(), c.played);
  }
}

// The spin start clears the machine's spin record, starts the reels with
// their countdowns, resets a shown dialogue, asks for view 2, lists step 1
// and plays the spin sound.
TEST_F(SlotReelsTest, SpinStartSetsTheReelsGoing) {
  SoundProbe sound(ctx, base);
  sound.ready({cg::kSlotSpinSound});
  constexpr uint32_t kRecord = 0x82B7CBC0 + 8 * kMachine;
  put_u32(kRecord, 0xFFFFFFFF);
  put_u32(kRecord + 4, 0xFFFFFFFF);
  for (uint32_t j = 0; j < 3; ++j) reel(j).frames = 9;
  for (const uint32_t mode : {1u, 2u, 3u}) {
    SCOPED_TRACE(mode);
    list_steps(base, {});
    put_u32(0x833BC450, mode);
    put_u32(0x833BBB78, 3);  // the dialogue state a reset sets to 7
    EXPECT_EQ(step(sub_82455BA0), 2u);
    EXPECT_EQ(u32(0x833BBB78), mode == 3 ? 3u : 7u);
  }
  EXPECT_EQ(u32(kRecord), 0u);
  EXPECT_EQ(u16(kRecord + 4), 0u);
  EXPECT_EQ(u8(kRecord + 6), 1u);
  EXPECT_EQ(u8(kRecord + 7), 0xFFu);
  for (uint32_t j = 0; j < 3; ++j) {
    EXPECT_EQ(reel(j).busy, cg::kReelStart);
    EXPECT_EQ(reel(j).frames.get(), 0u);
    EXPECT_EQ(reel(j).countdown.get(), j == 0 ? 45 : 2500);
  }
  EXPECT_EQ(hall().requested_view.get(), 2);
  EXPECT_EQ(u32(0x83984024), 0x822A761Cu);
  EXPECT_EQ(listed_steps(base), (std::vector<uint8_t>{1, F, F, F, F, F, F, F}))
      << "step 1 listed once";
  EXPECT_EQ(sound.take_cues(), std::vector<uint32_t>(3, cg::kSlotSpinSound));
}

// The spin end waits for the reels; then step 1 leaves the list and the spin
// sound stops; a prize puts its value x the coins (sign-extended) up for the
// count with step 2 and view 3 (r3 = 4); without one r3 = 3 and the payout
// word is left alone.
TEST_F(SlotReelsTest, SpinEndPutsThePrizeUpForTheCount) {
  SoundProbe sound(ctx, base);
  sound.ready({cg::kSlotSpinSound});
  sound.play(cg::kSlotSpinSound);
  const uint32_t voice = sound.voices()[0].address;
  hall().coins[kMachine] = 3;
  hall().win_multiplier = -5;
  hall().outcome = 1;
  reel(1).busy = cg::kReelBraking;
  list_steps(base, {4, 1});
  EXPECT_EQ(step(sub_82455CB0), 2u);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(listed_steps(base), (std::vector<uint8_t>{4, 1, F, F, F, F, F, F}));
  reel(1).busy = cg::kReelStopped;

  sm::voice_at(base, voice).removal_countdown = -1;
  put_u8(cg::kSlotPhase, 9);
  put_u8(cg::kSlotCountStep, 9);
  EXPECT_EQ(step(sub_82455CB0), 4u);
  EXPECT_EQ(hall().payout_multiplier.get(), -15);
  EXPECT_EQ(hall().requested_view.get(), 3);
  EXPECT_EQ(u8(cg::kSlotCountStep), 0);
  EXPECT_EQ(u8(cg::kSlotPhase), 0);
  EXPECT_EQ(sm::voice_at(base, voice).removal_countdown.get(), 5);
  EXPECT_EQ(listed_steps(base), (std::vector<uint8_t>{4, 2, F, F, F, F, F, F}))
      << "step 1 out, step 2 in";

  hall().outcome = cg::kNoOutcome;
  hall().payout_multiplier = 77;
  hall().requested_view = 1;
  put_u8(cg::kSlotPhase, 9);
  list_steps(base, {1, 4});
  EXPECT_EQ(step(sub_82455CB0), 3u);
  EXPECT_EQ(hall().payout_multiplier.get(), 77);
  EXPECT_EQ(hall().requested_view.get(), 1);
  EXPECT_EQ(u8(cg::kSlotPhase), 0);
  EXPECT_EQ(listed_steps(base), (std::vector<uint8_t>{4, F, F, F, F, F, F, F}));
}

// Prize 0 of machine 3 at the stake of 1,000 with three coins in, while no
// script runs, starts the hall's leaving sequence; any other way it does not.
TEST_F(SlotReelsTest, TheTopPrizeStartsTheLeavingSequence) {
  // Stake lookup: game 2, its option 1, stake id 6, amount 1,000 (id 5: 500).
  put_u32(0x82E2254C, 2);
  put_u32(0x82E22558 + 8, 1);
  put_u32(0x82D711F0 + 8, 0x52005000);
  put_u32(0x52005004, 6);
  put_u32(0x82D711A0 + 24, 1000);
  put_u32(0x82D711A0 + 20, 500);
  const struct {
    uint8_t machine, outcome, coins, script;
    uint32_t stake_id;
    bool leaves;
  } cases[] = {
      {3, 0, 3, 0, 6, true},  {3, 0, 3, 2, 6, true},    {4, 0, 3, 0, 6, false},
      {3, 1, 3, 0, 6, false}, {3, 0, 2, 0, 6, false},   {3, 0, 3, 1, 6, false},
      {3, 0, 3, 0, 5, false}, {3, 255, 3, 0, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.machine} << " " << int{c.outcome} << " "
                                    << int{c.coins} << " " << int{c.script} << " " << c.stake_id);
    hall().machine = c.machine;
    hall().outcome = c.outcome;
    hall().coins[c.machine] = c.coins;
    put_u8(0x833B4C68, c.script);
    put_u32(0x52005004, c.stake_id);
    hall().leaving = 0;
    hall().leave_frames = 9;
    step(sub_82455CB0);
    EXPECT_EQ(hall().leaving, c.leaves ? 1 : 0);
    EXPECT_EQ(hall().leave_frames.get(), c.leaves ? 0 : 9);
  }
}

// The payout wait counts the payout; r3 = 4 while some is left or a reel
// turns, then step 2 leaves the list and r3 = 3.
TEST_F(SlotReelsTest, ThePayoutWaitEndsOnceCountedAndStopped) {
  set_count_step(1);
  hall().count_frames = 50;
  hall().payout_multiplier = 15;
  list_steps(base, {2, 3});
  EXPECT_EQ(step(sub_824560D0), 4u);
  EXPECT_EQ(listed_steps(base), (std::vector<uint8_t>{2, 3, F, F, F, F, F, F}));
  hall().payout_multiplier = 0;
  reel(0).busy = cg::kReelBraking;
  EXPECT_EQ(step(sub_824560D0), 4u);
  reel(0).busy = cg::kReelStopped;
  put_u8(cg::kSlotPhase, 9);
  EXPECT_EQ(step(sub_824560D0), 3u);
  EXPECT_EQ(listed_steps(base), (std::vector<uint8_t>{3, F, F, F, F, F, F, F})) << "step 2 out";
  EXPECT_EQ(u8(cg::kSlotPhase), 0);
}

}  // namespace
}  // namespace velra::test
