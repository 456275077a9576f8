// The pushing contest's held counters and the tug of war's computer step at
// the 30-Hz pace.
#include <vector>

#include "contest_pacing.h"
#include "minigames/pushing_contests/push_contest.h"
#include "minigames/pushing_contests/tug_of_war.h"
#include "minigame_pacing_test.h"

namespace velra::test {
namespace {

constexpr uint32_t kContest = 0x40010000;
constexpr uint32_t kPhaseFrames = kContest + 16, kClock = kContest + 112;
constexpr uint32_t kLastCounter = kContest + 672;
constexpr uint32_t kTugPlayers = 0x83957C80, kTugPull = 0x82063DE0;

using ContestPacingTest = MinigamePacingTest;

// The contest update: lowers the phase frames and the last held counter by
// one, advances the clock by one and resets a further counter by a jump.
void contest_body(PPCContext&, uint8_t* base) {
  for (const uint32_t a : {kPhaseFrames, kLastCounter}) {
    guest::store_u32(base, a, guest::load_u32(base, a) - 1);
  }
  guest::store_u32(base, kClock, guest::load_u32(base, kClock) + 1);
  guest::store_u32(base, kContest + 612, 0);
}

TEST_F(ContestPacingTest, SingleStepsHeldEveryOtherUpdateButNeverTheStepToZero) {
  half_speed();
  put_u32(kPhaseFrames, 3);
  put_u32(kLastCounter, 3);
  put_u32(kClock, 40);
  put_u32(kContest + 612, 57);
  ctx.r3 = kContest;
  std::vector<uint32_t> phase, clock;
  for (int i = 0; i < 5; ++i) {
    native60::PaceContestUpdate(ctx, base, contest_body);
    phase.push_back(u32(kPhaseFrames));
    clock.push_back(u32(kClock));
  }
  EXPECT_EQ(phase, (std::vector<uint32_t>{3, 2, 2, 1, 0}));
  EXPECT_EQ(u32(kLastCounter), 0u) << "the last held word has its own byte, held alike";
  EXPECT_EQ(clock, (std::vector<uint32_t>{40, 41, 41, 42, 42}));
  EXPECT_EQ(u32(kContest + 612), 0u) << "a reset is never written back";
  EXPECT_EQ(core_lines("counters held: calls=4 held=6 phase_frames=1 clock=42").size(), 1u);
}

TEST_F(ContestPacingTest, RecordOutsideGuestMemoryOrFullSpeedIsAPlainCall) {
  for (const uint32_t record : {0x3FFFFF00u, 0xA0000000u}) {
    half_speed();
    ctx.r3 = record;
    put_u32(record + 16, 3);
    native60::PaceContestUpdate(ctx, base, [](PPCContext& c, uint8_t* b) {
      const uint32_t a = guest::r32(c.r3) + 16;
      guest::store_u32(b, a, guest::load_u32(b, a) - 1);
    });
    EXPECT_EQ(u32(record + 16), 2u);
  }
  set_flag("velra_native60_tick_scale", "1.0");
  ctx.r3 = kContest;
  put_u32(kPhaseFrames, 3);
  native60::PaceContestUpdate(ctx, base, contest_body);
  EXPECT_EQ(u32(kPhaseFrames), 2u);
  EXPECT_TRUE(core_lines("counters held").empty());
}

TEST_F(ContestPacingTest, TimelineLogsEachNewStateTupleOnce) {
  set_flag("velra_native60_counter_scan", "true");
  set_clock_ms(1000);
  ctx.r3 = kContest;
  put_u32(kContest + 4, 2);
  put_u32(kContest + 340, 9);
  put_u32(kPhaseFrames, 6);
  put_u32(0x82AC1CC8 + 24, 0x82AAAA00);
  native60::PaceContestUpdate(ctx, base, contest_body);
  advance_clock_ms(250);
  native60::PaceContestUpdate(ctx, base, contest_body);
  put_u32(kContest + 4, 1);
  native60::PaceContestUpdate(ctx, base, contest_body);
  const auto lines = core_lines("deri diveru timeline");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("t=0.000 state=2 p0=(0,0,0) p1=(0,9,0) phase_pre=6 phase_frames=5 "
                          "clock=1 handlers=82AAAA00/00000000/00000000 tick_scale=1 "),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("t=0.250 state=1 "), std::string::npos) << lines[1];

  // A state beyond the table's seven rows reads no word past it.
  put_u32(kContest + 4, 9);
  put_u32(0x82AC1CC8 + 12 * 9, 0x82BBBB00);
  native60::PaceContestUpdate(ctx, base, contest_body);
  const auto beyond = core_lines("state=9 ");
  ASSERT_EQ(beyond.size(), 1u);
  EXPECT_NE(beyond[0].find("handlers=00000000/00000000/00000000"), std::string::npos) << beyond[0];
}

int g_cpu_steps = 0;
void cpu_body(PPCContext&, uint8_t*) { ++g_cpu_steps; }

TEST_F(ContestPacingTest, TugOfWarCpuStepSkippedOnEachPlayersFirstCall) {
  half_speed();
  const uint32_t obj = 0x40020000;
  put_u32(kTugPlayers + 64 * 2, obj);
  put_u8(obj + 62, 4);
  put_f32(kTugPull, 1.0f);
  put_f32(obj + 48, 0.25f);
  std::vector<int> steps;
  for (const uint64_t r3 : {0x102u, 2u, 2u, 3u, 3u}) {
    ctx.r3 = r3;
    native60::PaceTugOfWarCpu(ctx, base, cpu_body);
    steps.push_back(g_cpu_steps);
  }
  // Player 2 (r3 0x102 has the low byte 2): skipped, runs, skipped; player 3:
  // skipped, runs.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 1, 1, 2}));
  EXPECT_EQ(f32(obj + 48), 1.0f) << "the skipped step's pull kept";
  EXPECT_EQ(core_lines("tug of war CPU paced: skipped=3 player=3").size(), 1u);

  // A player in state 3 keeps her +48; player 4 is a plain call.
  put_u8(obj + 62, 3);
  put_f32(obj + 48, 0.25f);
  ctx.r3 = 2;
  native60::PaceTugOfWarCpu(ctx, base, cpu_body);  // runs
  native60::PaceTugOfWarCpu(ctx, base, cpu_body);  // skipped, nothing written
  EXPECT_EQ(f32(obj + 48), 0.25f);
  ctx.r3 = 4;
  native60::PaceTugOfWarCpu(ctx, base, cpu_body);
  EXPECT_EQ(g_cpu_steps, 4);
}

// Through the hooks, on the translated updates: the contest's state update
// (a handler of the image's state table) counts the phase frames down; a
// fallen tug-of-war computer player's step clears her effort.
TEST_F(ContestPacingTest, HooksPaceTheTranslatedUpdates) {
  half_speed();
  const uint32_t record = game::push_contest::kPushContestState;
  const uint32_t update = 0x82A00040;
  put_u32(record + 4, 2);
  put_u32(record + 8, 2);
  put_u32(record + 16, 3);
  put_u32(game::push_contest::kStateTable + 12 * 2 + 4, update);
  int updates = 0;
  fake(update, [&updates](PPCContext& c, uint8_t* b) {
    ++updates;
    const uint32_t a = guest::r32(c.r3) + 16;
    guest::store_u32(b, a, guest::load_u32(b, a) - 1);
  });
  std::vector<uint32_t> phase;
  for (int i = 0; i < 3; ++i) {
    ctx.r3 = record;
    sub_8269A070(ctx, base);
    phase.push_back(u32(record + 16));
  }
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(phase, (std::vector<uint32_t>{3, 2, 2}));

  game::tug_of_war::character(base, 1).kind = 6;
  game::tug_of_war::cpu(base, 1).effort = 33;
  ctx.r3 = 1;
  sub_826A2670(ctx, base);
  EXPECT_EQ(game::tug_of_war::cpu(base, 1).effort.get(), 33) << "first step skipped";
  sub_826A2670(ctx, base);
  EXPECT_EQ(game::tug_of_war::cpu(base, 1).effort.get(), 0);
}

}  // namespace
}  // namespace velra::test
