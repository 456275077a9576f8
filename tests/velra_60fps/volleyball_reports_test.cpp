// The volleyball action and ball reports, and that every minigame hook is
// what callers reach at its address.
#include "hook_rows.h"
#include "minigame_pacing_test.h"
#include "native60_common.h"
#include "orun/memory.h"
#include "ppc/ppc_memory.h"
#include "volleyball_reports.h"

namespace velra::test {
namespace {

// Calls the minigame routines through their guest addresses, or calls the report functions
// directly, and checks the core log lines that result. Each test fills guest memory and the
// register context, runs a routine, then collects lines by a fragment of their text. Collected
// lines accumulate within a test, so counts after a loop include the earlier calls. The log line
// caps are reached by making at least one call more than the cap. The hook tables at the top serve
// the first test, which compares them with the guest function table and the indirect resolver.
constexpr uint32_t kCharacters = 0x833B8520;
// Player records are 152 bytes apart. The halfword at offset 66 is the queued action, with 0xFFFF
// for none, and the one before it at 64 is the current motion. For player 2 this gives kCharacters
// + 304 + 66.
uint32_t queued_field(uint32_t p) { return kCharacters + 152 * p + 66; }

using VolleyballReportsTest = MinigamePacingTest;

// One guest address with the function callers must reach there and the body that function wraps.
// The two pointers must differ, or a hook that was never installed would look the same as one that
// was.
struct Hook {
  uint32_t address;
  PPCFunc* hook;
  PPCFunc* body;
};

// The hand-written minigame hooks, then the queue-report rows.
const Hook kHooks[] = {
    {0x82687C20, &sub_82687C20, &__imp__sub_82687C20},
    {0x82689E58, &sub_82689E58, &__imp__sub_82689E58},
    {0x82689370, &sub_82689370, &__imp__sub_82689370},
    {0x8268B3D8, &sub_8268B3D8, &__imp__sub_8268B3D8},
    {0x8268CAB0, &sub_8268CAB0, &__imp__sub_8268CAB0},
    {0x82679A30, &sub_82679A30, &__imp__sub_82679A30},
    {0x82679D28, &sub_82679D28, &__imp__sub_82679D28},
    {0x826797F0, &sub_826797F0, &__imp__sub_826797F0},
    {0x82690160, &sub_82690160, &__imp__sub_82690160},
    {0x82678FF0, &sub_82678FF0, &__imp__sub_82678FF0},
    {0x8268DAE8, &sub_8268DAE8, &__imp__sub_8268DAE8},
    {0x82682590, &sub_82682590, &__imp__sub_82682590},
    {0x82684B08, &sub_82684B08, &__imp__sub_82684B08},
    {0x82684C30, &sub_82684C30, &__imp__sub_82684C30},
    {0x826836F8, &sub_826836F8, &__imp__sub_826836F8},
    {0x82684D80, &sub_82684D80, &__imp__sub_82684D80},
    {0x8268DCF8, &sub_8268DCF8, &__imp__sub_8268DCF8},
    {0x8269A070, &sub_8269A070, &__imp__sub_8269A070},
    {0x826A2670, &sub_826A2670, &__imp__sub_826A2670},
    {0x826AC790, &sub_826AC790, &__imp__sub_826AC790},
    {0x826ACB20, &sub_826ACB20, &__imp__sub_826ACB20},
    {0x826AB800, &sub_826AB800, &__imp__sub_826AB800},
    {0x826ABE00, &sub_826ABE00, &__imp__sub_826ABE00},
    {0x826AE108, &sub_826AE108, &__imp__sub_826AE108},
    {0x826AFAE0, &sub_826AFAE0, &__imp__sub_826AFAE0},
};
// The order matters: the test compares these entries with volleyball_queue_reports index by index,
// so a new row goes at the same position in both.
const Hook kQueueRows[] = {
    {0x82678990, &sub_82678990, &__imp__sub_82678990},
    {0x82679128, &sub_82679128, &__imp__sub_82679128},
    {0x8267FA40, &sub_8267FA40, &__imp__sub_8267FA40},
    {0x8268B890, &sub_8268B890, &__imp__sub_8268B890},
    {0x8268BEE8, &sub_8268BEE8, &__imp__sub_8268BEE8},
    {0x8268C198, &sub_8268C198, &__imp__sub_8268C198},
    {0x8268D258, &sub_8268D258, &__imp__sub_8268D258},
    {0x8268D840, &sub_8268D840, &__imp__sub_8268D840},
    {0x8268D9D8, &sub_8268D9D8, &__imp__sub_8268D9D8},
};

TEST_F(VolleyballReportsTest, EveryMinigameHookIsTheTableEntryAndTheResolverAnswer) {
  // Sizes are asserted first because the loop indexes both arrays with one counter.
  ASSERT_EQ(game::rows::volleyball_queue_reports.size(), std::size(kQueueRows));
  for (size_t i = 0; i < std::size(kQueueRows); ++i) {
    EXPECT_EQ(game::rows::volleyball_queue_reports[i].routine, kQueueRows[i].address);
    // A row holds its address twice, once beside the row and once inside it. The wrapper gets just
    // the inner row and names the routine from it, so the two must agree.
    EXPECT_EQ(game::rows::volleyball_queue_reports[i].row.routine, kQueueRows[i].address);
  }
  std::vector<Hook> all(std::begin(kHooks), std::end(kHooks));
  all.insert(all.end(), std::begin(kQueueRows), std::end(kQueueRows));
  for (const Hook& h : all) {
    SCOPED_TRACE(fmt::format("{:08X}", h.address));
    // The table ends with a zero guest address. An address that is absent stops the walk there,
    // and the assertion below then fails on 0 instead of reading on.
    const orun::GuestFunctionEntry* entry = kGuestFunctionTable;
    while (entry->guest_address != 0 && entry->guest_address != h.address) ++entry;
    ASSERT_EQ(entry->guest_address, h.address);
    EXPECT_EQ(entry->host_function, h.hook);
    // If the hook and body symbols were the same function, the check above would still pass; this
    // one would not.
    EXPECT_NE(entry->host_function, h.body);
    EXPECT_EQ(orun::ResolveIndirectFunction(h.address), h.hook);
  }
}

// A player action routine: sets player 1's queued action, clears player 2's
// and changes player 3's.
void action_body(PPCContext&, uint8_t* base) {
  guest::store_u16(base, queued_field(1), 7);
  // Going from 5 to 0xFFFF is a change but not a newly set action, so player 2 gets no line.
  guest::store_u16(base, queued_field(2), 0xFFFF);
  guest::store_u16(base, queued_field(3), 4);
}

// Players 0 to 3 start as none, none, 5, 2 and end as none, 7, none, 4. Two lines are due, for
// players 1 and 3, in that order.
TEST_F(VolleyballReportsTest, QueueReportNamesEachNewlySetActionInPlayerOrder) {
  for (uint32_t p = 0; p < 4; ++p) put_u16(queued_field(p), 0xFFFF);
  put_u16(queued_field(2), 5);
  put_u16(queued_field(3), 2);
  put_u16(kCharacters + 152 * 3 + 64, 0x21E);
  const game::rows::Member<native60::QueueReportRow>& row = game::rows::volleyball_queue_reports[0];

  // With the counter scan off the wrapper only calls the body.
  native60::queue_report_wrapper(ctx, base, row.row, action_body);
  EXPECT_TRUE(core_lines("native60 queue").empty());

  set_flag("velra_native60_counter_scan", "true");
  // The first call ran the body even with the scan off, so the slots already hold its results.
  // Without putting the old values back, the second call would find no difference to report.
  put_u16(queued_field(1), 0xFFFF);
  put_u16(queued_field(2), 5);
  put_u16(queued_field(3), 2);
  native60::queue_report_wrapper(ctx, base, row.row, action_body);
  const auto lines = core_lines("native60 queue");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(fmt::format("fn=sub_{:08X} player=1 queued=7 ", row.routine)),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("player=3 queued=4 current=542 "), std::string::npos) << lines[1];
}

// Four launches give three lines, since the second velocity call has the same caller as the first.
// Each line also describes the previous launch: 0.75 elapsed of a planned 1.5 is a ratio of 0.5.
TEST_F(VolleyballReportsTest, VelocityLaunchReportedWhenItsCallerChanges) {
  ctx.lr = 0x82680010;
  ctx.f1 = 1.5;
  sub_82684B08(ctx, base);  // a planned flight of 1.5
  for (const uint32_t caller : {0x82681000u, 0x82681000u, 0x82682000u}) {
    // Set again before each call, so that the elapsed time read for the previous launch is 0.75
    // every time.
    put_f32(0x8395053C, 0.75f);  // the flight the body starts moves it
    ctx.lr = caller;
    sub_82684D80(ctx, base);
  }
  const auto lines = core_lines("ball launch");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("n=1 kind=target_T caller=82680010 planned_T=1.5 "), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("kind=velocity caller=82681000 planned_T=0 "), std::string::npos);
  EXPECT_NE(lines[1].find("prev kind=target_T caller=82680010 planned_T=1.5 elapsed=0.75 "
                          "ratio=0.5 "),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("caller=82682000 planned_T=0 "), std::string::npos);
  // A velocity launch has no planned time, so its ratio is printed as 0 rather than divided by
  // zero.
  EXPECT_NE(lines[2].find("prev kind=velocity caller=82681000 planned_T=0 elapsed=0.75 ratio=0 "),
            std::string::npos)
      << lines[2];
}

// The translated launch and ground bounce call the velocity setter: its
// report names the routine that called it, its de-duplication keys on that,
// and the caller's own link register is back once it returns.
TEST_F(VolleyballReportsTest, VelocityReportNamesTheTranslatedRoutineThatCalledIt) {
  // The second pass repeats the first exactly, which shows that the launch's own line is repeated
  // while the velocity line inside it is not.
  for (int i = 0; i < 2; ++i) {
    ctx.lr = 0x82681790;  // within the ball frame, which calls the launch
    sub_826836F8(ctx, base);
    // The velocity report needs the inner routine's address in the link register, so the register
    // is changed during the call and must be restored for the caller.
    EXPECT_EQ(ctx.lr, 0x82681790u);
  }
  ctx.lr = 0x82681B00;
  sub_82683B20(ctx, base);
  EXPECT_EQ(ctx.lr, 0x82681B00u);
  const auto lines = core_lines("ball launch");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("n=1 kind=826836F8 caller=82681790 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("n=2 kind=velocity caller=826836F8 "), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("prev kind=826836F8 caller=82681790 "), std::string::npos) << lines[1];
  // The second launch's velocity call comes from the same routine: not reported.
  EXPECT_NE(lines[2].find("n=3 kind=826836F8 caller=82681790 "), std::string::npos) << lines[2];
  // The ground bounce has no line of its own here. Its velocity call is reported because the
  // calling routine differs from the last one reported.
  EXPECT_NE(lines[3].find("n=4 kind=velocity caller=82683B20 "), std::string::npos) << lines[3];
}

// Through the action-queue hook over its translated body, which queues r4.
TEST_F(VolleyballReportsTest, SpikeTriggerDumpsThreeBlocksAtMost120Times) {
  set_flag("velra_native60_counter_scan", "true");
  const uint32_t cs = kCharacters + 152 * 1;
  put_u16(cs + 64, 0x21E);
  put_u16(cs + 66, 0xFFFF);
  put_u16(0x839525C8 + 92 + 10, 7);  // player 1's AI record
  engine_frames(2);
  ctx.r3 = cs;
  // 0xFFFF starts no motion, yet the call still records the engine frame for player 1. The count
  // of 3 below is frame 5 less this frame 2.
  ctx.r4 = 0xFFFF;
  sub_8268DAE8(ctx, base);  // her approach started at engine frame 2
  engine_frames(3);

  ctx.r3 = 1;
  ctx.r4 = 0x1D7;  // the approach itself: no dump
  sub_82678FF0(ctx, base);
  EXPECT_TRUE(core_lines("spike trigger").empty());
  put_u16(cs + 66, 0xFFFF);
  ctx.r3 = 1;
  ctx.r4 = 0x150;
  ctx.lr = 0x82677000;
  sub_82678FF0(ctx, base);
  const auto lines = core_lines("spike trigger");
  ASSERT_EQ(lines.size(), 3u);
  const std::string head =
      "VELRA native60 spike trigger: player=1 motion=336 caller=82677000 updates_in_approach=3 ";
  // Offset 64 holds 0x21E, which is 542. The queued slot at 66 is not listed, though it holds
  // 0xFFFF before the call and 336 after it.
  EXPECT_EQ(lines[0], head + "block=state halves 64:542");
  EXPECT_EQ(lines[1], head + "block=ai halves 10:7");
  // A block with nothing to list still gets its line, so a dump is three lines whatever the memory
  // holds.
  EXPECT_EQ(lines[2], head + "block=aicount halves");
  // The same call also goes through the queue report, which has its own line and is counted apart
  // from the dump.
  EXPECT_EQ(core_lines("queue: fn=sub_82678FF0 player=1 queued=336 current=542 ").size(), 1u);

  for (int i = 0; i < 125; ++i) {
    ctx.r3 = 1;
    ctx.r4 = 0x150;
    sub_82678FF0(ctx, base);
  }
  // The cap counts dumps, not lines: 1 + 125 calls are cut to 120 dumps of three lines each.
  EXPECT_EQ(core_lines("spike trigger").size(), 360u);
}

TEST_F(VolleyballReportsTest, BallCommitReadsOnlyTheFourPlayersRecords) {
  put_u16(kCharacters + 152 * 2 + 64, 0x120);
  // 0x130 would print as 304. Seeing 65535 for player 7 instead shows that memory past the fourth
  // record was not taken for a player's; the commit itself is still reported.
  put_u16(kCharacters + 152 * 7 + 64, 0x130);  // where a fifth to eighth record would lie
  for (const uint64_t player : {2u, 7u}) {
    ctx.r3 = player;
    ctx.r4 = 1;
    ctx.lr = 0x82683000;
    sub_82682590(ctx, base);
  }
  const auto lines = core_lines("ball commit");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("n=1 player=2 action=1 pending_before=0 motion=288 "), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("player=7 action=1 pending_before=0 motion=65535 queued=65535 "),
            std::string::npos)
      << lines[1];
}

TEST_F(VolleyballReportsTest, MotionStartFrameRecordedOnlyForTheFourPlayers) {
  engine_frames(4);
  ctx.r4 = 0xFFFF;  // no motion: the body returns at once
  ctx.r3 = kCharacters + 152 * 2;
  sub_8268DAE8(ctx, base);
  EXPECT_EQ(native60::MotionStartFrame(2), 4u);
  engine_frames(1);
  // 608 is 4 * 152, the first address that no longer belongs to a player. Frame 5 must not show up
  // for any of the four.
  ctx.r3 = kCharacters + 608;  // just past the fourth record
  sub_8268DAE8(ctx, base);
  for (uint32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(native60::MotionStartFrame(p), p == 2 ? 4u : 0u);
  }
}

// The values every report line reads, each one that only its own field gives.
void put_ball_values(uint8_t* base) {
  guest::store_f32(base, 0x8395053C, 0.25f);  // ball_t
  guest::store_f32(base, 0x83950554, 1.5f);   // planned_T
  guest::store_u8(base, 0x8395054A, 3);       // ball_state
  guest::store_f32(base, 0x833B84CC, 0.5f);   // step
  guest::store_f32(base, 0x8394E7FC, 0.75f);  // set_timer
}

TEST_F(VolleyballReportsTest, QueueLineIsWholeAndStopsAfter6000) {
  put_ball_values(base);
  for (uint32_t p = 0; p < 4; ++p) put_u16(queued_field(p), 0xFFFF);
  // Taken while the four slots are empty, so the 9 written next counts as newly set. The loop
  // below reuses it, and each call finds the same difference again.
  const native60::QueueSnapshot before = native60::TakeQueueSnapshot(base);
  put_u16(queued_field(2), 9);
  put_u16(kCharacters + 152 * 2 + 64, 0x150);
  put_f32(kCharacters + 152 * 2 + 96, 2.5f);
  const uint32_t timers = 0x83947DBC + 12 * 2;
  put_u32(timers, 0xFFFFFFFC);  // state_frames -4
  // A filler between the two counters: reading motion_frames two bytes early would print 4369
  // instead of 12.
  put_u16(timers + 4, 0x1111);
  put_u16(timers + 6, 12);  // motion_frames
  // Called directly with the counter scan flag untouched. The line still appears, because the flag
  // is tested by the wrapper and not in here.
  native60::ReportNative60Queue(base, "sub_82678990", before);
  auto lines = core_lines("native60 queue");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "VELRA native60 queue: fn=sub_82678990 player=2 queued=9 current=336 frame=2.5 "
            "ball_t=0.25 planned_T=1.5 ball_state=3 state_frames=-4 motion_frames=12 "
            "set_timer=0.75 step=0.5");
  for (int i = 0; i < 6000; ++i) native60::ReportNative60Queue(base, "sub_82678990", before);
  EXPECT_EQ(core_lines("native60 queue").size(), 6000u);
}

TEST_F(VolleyballReportsTest, MotionStartLineIsWholeAndStopsAfter6000) {
  set_flag("velra_native60_counter_scan", "true");
  put_ball_values(base);
  engine_frames(2);
  const uint32_t record = kCharacters + 152 * 1;
  put_u16(record + 64, 0x21E);
  ctx.r3 = record;
  ctx.r4 = 0x150;
  ctx.f1 = 0.5;
  ctx.lr = 0x82677000;
  sub_8268DAE8(ctx, base);
  const auto lines = core_lines("motion start");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "VELRA native60 motion start: player=1 motion=336 rate=0.5 previous=542 "
            "caller=82677000 ball_t=0.25 planned_T=1.5 ball_state=3 step=0.5 engine_frame=2");
  for (int i = 0; i < 6000; ++i) {
    // The argument registers are loaded again for each call, as a guest routine need not preserve
    // them.
    ctx.r3 = record;
    ctx.r4 = 0x150;
    sub_8268DAE8(ctx, base);
  }
  EXPECT_EQ(core_lines("motion start").size(), 6000u);
}

TEST_F(VolleyballReportsTest, BallCommitLineIsWholeAndStopsAfter2000) {
  put_ball_values(base);
  engine_frames(1);
  put_u8(0x83950548, 0xFF);  // no ball event pending
  put_u16(kCharacters + 152 * 2 + 64, 0x120);
  put_u16(kCharacters + 152 * 2 + 66, 0x21);
  ctx.r3 = 2;
  ctx.r4 = 1;
  ctx.f1 = 0.125;
  ctx.lr = 0x82683000;
  sub_82682590(ctx, base);
  auto lines = core_lines("ball commit");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "VELRA native60 ball commit: n=1 player=2 action=1 pending_before=255 motion=288 "
            "queued=33 arg=0.125 ball_t=0.25 caller=82683000 step=0.5 engine_frame=1");
  // With the call above this makes 2001 commits, one over the cap, so the last line must be
  // numbered 2000.
  for (int i = 0; i < 2000; ++i) {
    ctx.r3 = 2;
    ctx.r4 = 1;
    sub_82682590(ctx, base);
  }
  lines = core_lines("ball commit");
  ASSERT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines.back().rfind("VELRA native60 ball commit: n=2000 ", 0), 0u) << lines.back();
}

TEST_F(VolleyballReportsTest, BallLaunchesStopAfter2000) {
  // Equal launches of this kind are each reported, unlike repeated velocity calls from one caller,
  // so 2001 identical calls do reach the cap.
  for (int i = 0; i < 2001; ++i) {
    ctx.f1 = 1.5;
    sub_82684B08(ctx, base);
  }
  const auto lines = core_lines("ball launch");
  ASSERT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines.back().rfind("VELRA native60 ball launch: n=2000 kind=target_T ", 0), 0u)
      << lines.back();
}

TEST_F(VolleyballReportsTest, HandTestLineGivesTheResultAfterTheBodyAndStopsAfter4000) {
  put_ball_values(base);
  constexpr uint32_t kHand = 0x83F00000, kBall = 0x83F00010, kAux = 0x83F00020;
  const float values[9] = {1, 2, 3, 4, 5, 6, 4, 5, 6};  // aux on the ball: a miss
  // Lays out three vectors 16 bytes apart with the fourth word unused. For i = 5 the value 6 goes
  // to kHand + 16 + 8, the ball's third component.
  for (uint32_t i = 0; i < 9; ++i) put_f32(kHand + 16 * (i / 3) + 4 * (i % 3), values[i]);
  auto test_hand = [&] {
    // r3 enters holding a nonzero address and comes back holding the result, so result=0 in the
    // line can only have been read after the body ran.
    ctx.r3 = kHand;
    ctx.r4 = kBall;
    ctx.r5 = kAux;
    ctx.f1 = 0.5;
    sub_8268DCF8(ctx, base);
  };
  test_hand();
  const auto lines = core_lines("hand test");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "VELRA native60 hand test: result=0 radius=0.5 hand=(1.000,2.000,3.000) "
            "ball=(4.000,5.000,6.000) aux=(4.000,5.000,6.000) ball_t=0.25 step=0.5");
  for (int i = 0; i < 4000; ++i) test_hand();
  EXPECT_EQ(core_lines("hand test").size(), 4000u);
}

TEST_F(VolleyballReportsTest, SpikeTriggerTakesTheThreeApproachMotionsOfTheFourPlayersOnly) {
  set_flag("velra_native60_counter_scan", "true");
  struct Case {
    uint32_t player;
    uint16_t current;
    size_t lines;
  };
  // The accepted motions are 0x1D7, 0x21E and 0x21F. The zero cases are their direct neighbours,
  // plus an accepted motion for player 4, which is refused for the player number alone.
  const Case cases[] = {{0, 0x1D7, 3}, {2, 0x21F, 3}, {3, 0x21E, 3}, {1, 0x1D6, 0},
                        {1, 0x1D8, 0}, {1, 0x21D, 0}, {1, 0x220, 0}, {4, 0x21E, 0}};
  size_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player << " " << c.current);
    put_u16(kCharacters + 152 * c.player + 64, c.current);
    ctx.r3 = c.player;
    ctx.r4 = 0x150;
    sub_82678FF0(ctx, base);
    total += c.lines;
    // Lines from earlier cases remain in the log, so the running total is compared; it ends at 9.
    EXPECT_EQ(core_lines("spike trigger").size(), total);
  }
}

}  // namespace
}  // namespace velra::test
