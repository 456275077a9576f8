// The volleyball action and ball reports: the queued actions the player
// routines set, the spike triggers, motion starts, ball commits, ball launches
// and hand tests, each with the guest values around the event. They run on the
// game's main thread and keep plain process-wide counts that cap their
// messages; nothing here writes guest memory.
#include "volleyball_reports.h"

#include <fmt/format.h>

#include <string>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kCharacters = 0x833B8520;  // 152 bytes per player
constexpr uint32_t kCharacterSize = 152;
constexpr uint32_t kMotion = 64, kQueued = 66, kFrame = 96;
constexpr uint16_t kNone = 0xFFFF;
constexpr uint32_t kBallTime = 0x8395053C;
constexpr uint32_t kPendingBallEvent = 0x83950548;
constexpr uint32_t kBallState = 0x8395054A;
constexpr uint32_t kPlannedTime = 0x83950554;
constexpr uint32_t kStep = 0x833B84CC;
constexpr uint32_t kSetTimer = 0x8394E7FC;
constexpr uint32_t kStateTimers = 0x83947DBC;  // 12 bytes per player
constexpr uint32_t kAiRecords = 0x839525C8;    // 92 bytes per player
constexpr uint32_t kAiCounts = 0x83947DE8;     // 16 bytes per player
constexpr uint32_t kBallPosition = 0x8394E878;
constexpr uint32_t kBallTarget = 0x8394E890;

// Past a cap the count goes on rising and the hooked body still runs; just the message is dropped.
// A spike dump counts once but logs three blocks, so 120 dumps give 360 messages.
constexpr uint64_t kQueueMessages = 6000, kMotionStartMessages = 6000;
constexpr uint64_t kSpikeDumps = 120, kCommitMessages = 2000, kLaunchMessages = 2000;
constexpr uint64_t kHandTestMessages = 4000;

struct BallLaunch {
  const char* kind = "none";
  uint32_t caller = 0;
  float planned_t = 0.0f;
};

struct State {
  uint64_t queue_reports = 0;
  uint64_t motion_starts = 0;
  uint64_t spike_dumps = 0;
  uint64_t ball_commits = 0;
  uint64_t ball_launches = 0;
  uint64_t hand_tests = 0;
  // Engine frame of each player's latest motion start, written by the motion start hook and read
  // by the spike dump and MotionStartFrame.
  uint64_t motion_start_frame[4] = {};
  BallLaunch last_launch;
  uint32_t last_velocity_caller = 0;
};
State g_state;

void reset_state() { g_state = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

uint32_t character(uint32_t player) { return kCharacters + kCharacterSize * player; }
uint16_t motion_of(const uint8_t* base, uint32_t player) {
  return guest::load_u16(base, character(player) + kMotion);
}
uint16_t queued_of(const uint8_t* base, uint32_t player) {
  return guest::load_u16(base, character(player) + kQueued);
}
float ball_time(const uint8_t* base) { return guest::load_f32(base, kBallTime); }
float planned_time(const uint8_t* base) { return guest::load_f32(base, kPlannedTime); }
float game_step(const uint8_t* base) { return guest::load_f32(base, kStep); }
// At a hook's entry the link register holds the return address, so this names the call site; it
// must be read before the body runs.
uint32_t lr_of(const PPCContext& ctx) { return static_cast<uint32_t>(ctx.lr); }

// " offset:value" for every halfword of a block that is neither 0 nor 0xFFFF.
std::string nonzero_halves(const uint8_t* base, uint32_t address, uint32_t size) {
  std::string text;
  // The bound keeps the last read inside the block. Halves 0, 5, 0xFFFF, 7 give " 2:5 6:7":
  // offsets are in bytes, and the leading space separates the list from the word before it in the
  // message.
  for (uint32_t offset = 0; offset + 2 <= size; offset += 2) {
    const uint16_t v = guest::load_u16(base, address + offset);
    if (v != 0 && v != 0xFFFF) text += fmt::format(" {}:{}", offset, v);
  }
  return text;
}

// The player must be 0 to 3, as it indexes motion_start_frame without a check; the spike trigger
// hook tests it first.
void DumpNative60SpikeTrigger(const uint8_t* base, uint32_t player, uint32_t motion,
                              uint32_t caller) {
  if (++g_state.spike_dumps > kSpikeDumps) return;
  // Frames since the approach motion started: a start at frame 1200 and a trigger at 1230 give 30.
  // This relies on the dump running before the new motion's start is recorded.
  const auto updates = static_cast<float>(EngineFrame() - g_state.motion_start_frame[player]);
  struct Block {
    const char* name;
    uint32_t address;
    uint32_t size;
  };
  const Block blocks[] = {{"state", character(player), kCharacterSize},
                          {"ai", kAiRecords + 92 * player, 92},
                          {"aicount", kAiCounts + 16 * player, 16}};
  for (const Block& b : blocks) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 spike trigger: player={} motion={} caller={:08X} "
                  "updates_in_approach={} block={} halves{}",
                  player, motion, caller, updates, b.name, nonzero_halves(base, b.address, b.size));
  }
}

// Pairs each launch with the one before it. It has to run before the launch body, while the ball
// time is still that of the previous flight and f1 to f3 still hold the arguments.
void ReportNative60BallLaunch(const uint8_t* base, const char* kind, uint32_t caller,
                              float planned_t, const PPCContext& ctx) {
  const float t = ball_time(base);
  const BallLaunch prev = g_state.last_launch;
  // Stored ahead of the cap test, so the previous launch stays right even when launches are no
  // longer logged.
  g_state.last_launch = BallLaunch{kind, caller, planned_t};
  if (++g_state.ball_launches > kLaunchMessages) return;
  // Example: a previous plan of 40 and a ball time of 38 give 0.95. Launches without a plan store
  // 0, and the test then yields 0 instead of dividing by it.
  const float ratio = prev.planned_t > 0.0f ? t / prev.planned_t : 0.0f;
  auto f = [base](uint32_t a) { return guest::load_f32(base, a); };
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 ball launch: n={} kind={} caller={:08X} planned_T={} "
                "args=({},{},{}) | prev kind={} caller={:08X} planned_T={} elapsed={} ratio={} | "
                "pos=({:.2f},{:.2f},{:.2f}) target=({:.2f},{:.2f},{:.2f}) step={} engine_frame={}",
                g_state.ball_launches, kind, caller, planned_t, ctx.f1, ctx.f2, ctx.f3, prev.kind,
                prev.caller, prev.planned_t, t, ratio, f(kBallPosition), f(kBallPosition + 4),
                f(kBallPosition + 8), f(kBallTarget), f(kBallTarget + 4), f(kBallTarget + 8),
                game_step(base), EngineFrame());
}

}  // namespace

QueueSnapshot TakeQueueSnapshot(const uint8_t* base) {
  QueueSnapshot s{};
  for (uint32_t p = 0; p < 4; ++p) s[p] = queued_of(base, p);
  return s;
}

void ReportNative60Queue(const uint8_t* base, std::string_view name, const QueueSnapshot& before) {
  for (uint32_t p = 0; p < 4; ++p) {
    const uint16_t q = queued_of(base, p);
    // An emptied slot and an unchanged one are silent. Thus 0xFFFF to 471 is reported and 471 to
    // 0xFFFF is not; queuing the value that was already there goes unnoticed.
    if (q == kNone || q == before[p]) continue;
    if (++g_state.queue_reports > kQueueMessages) continue;
    const uint32_t timers = kStateTimers + 12 * p;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 queue: fn={} player={} queued={} current={} frame={} ball_t={} "
                  "planned_T={} ball_state={} state_frames={} motion_frames={} set_timer={} "
                  "step={}",
                  name, p, q, motion_of(base, p), guest::load_f32(base, character(p) + kFrame),
                  ball_time(base), planned_time(base), guest::load_u8(base, kBallState),
                  static_cast<int32_t>(guest::load_u32(base, timers)),
                  guest::load_u16(base, timers + 6), guest::load_f32(base, kSetTimer),
                  game_step(base));
  }
}

// The flag is read once, before the body, so that a report never lacks its snapshot. With the flag
// off the body runs with no extra guest reads.
void queue_report_wrapper(PPCContext& ctx, uint8_t* base, const QueueReportRow& row,
                          PPCFunc* body) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) {
    body(ctx, base);
    return;
  }
  const QueueSnapshot before = TakeQueueSnapshot(base);
  body(ctx, base);
  // The formatted name is a temporary that lives until the call returns, long enough for the
  // string_view parameter, which must not be kept beyond that. Routine 0x82678FF0 becomes
  // "sub_82678FF0".
  ReportNative60Queue(base, fmt::format("sub_{:08X}", row.routine), before);
}

// The mask keeps the index inside the four entries, so an argument of 5 reads player 1.
uint64_t MotionStartFrame(uint32_t player) { return g_state.motion_start_frame[player & 3]; }

}  // namespace velra::native60

using namespace velra::native60;

// Spike trigger: a player in her spike approach starting another motion dumps
// her character state, AI record and AI counts; then the queue report.
PPC_FUNC(sub_82678FF0) {
  const uint32_t player = guest::r32(ctx.r3);
  const auto motion = static_cast<uint16_t>(ctx.r4);
  if (player <= 3 && VELRA_FLAG(velra_native60_counter_scan)) {
    const uint16_t current = motion_of(base, player);
    // Choosing 0x01D7 again is not a trigger, while 0x021E or 0x021F as the new motion is. The
    // dump comes before the body, which may change the records it shows.
    if ((current == 0x01D7 || current == 0x021E || current == 0x021F) && motion != 0x01D7 &&
        motion != kNone) {
      DumpNative60SpikeTrigger(base, player, motion, lr_of(ctx));
    }
  }
  queue_report_wrapper(ctx, base, QueueReportRow{0x82678FF0}, __imp__sub_82678FF0);
}

// Motion start of a player record: reported with the counter scan; the
// player's motion-start frame is recorded whatever the flag.
PPC_FUNC(sub_8268DAE8) {
  const uint32_t record = guest::r32(ctx.r3);
  const uint32_t offset = record - kCharacters;
  // Four records of 152 bytes make 608, so offsets up to 607 belong to a player: 304 gives player
  // 2. An address below the table wraps to a large unsigned offset and gets 9, which stands for no
  // player.
  const uint32_t player = offset <= 607 ? offset / kCharacterSize : 9;
  const auto motion = static_cast<uint16_t>(ctx.r4);
  // The count comes last in the condition, so starts with the flag off or without a motion do not
  // use up the cap.
  if (motion != kNone && VELRA_FLAG(velra_native60_counter_scan) &&
      ++g_state.motion_starts <= kMotionStartMessages) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 motion start: player={} motion={} rate={} previous={} "
                  "caller={:08X} ball_t={} planned_T={} ball_state={} step={} engine_frame={}",
                  player, motion, ctx.f1, guest::load_u16(base, record + kMotion), lr_of(ctx),
                  ball_time(base), planned_time(base), guest::load_u8(base, kBallState),
                  game_step(base), EngineFrame());
  }
  if (player <= 3) g_state.motion_start_frame[player] = EngineFrame();
  __imp__sub_8268DAE8(ctx, base);
}

// Ball commit of player r3's contact (action r4, argument f1).
PPC_FUNC(sub_82682590) {
  const uint8_t pending = guest::load_u8(base, kPendingBallEvent);
  if (++g_state.ball_commits <= kCommitMessages) {
    // The callers pass players 0..3; any other r3 has no record to read.
    const uint32_t player = guest::r32(ctx.r3);
    const bool known = player <= 3;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 ball commit: n={} player={} action={} pending_before={} "
                  "motion={} queued={} arg={} ball_t={} caller={:08X} step={} engine_frame={}",
                  g_state.ball_commits, guest::r32(ctx.r3), guest::r32(ctx.r4), pending,
                  known ? motion_of(base, player) : kNone, known ? queued_of(base, player) : kNone,
                  ctx.f1, ball_time(base), lr_of(ctx), game_step(base), EngineFrame());
  }
  __imp__sub_82682590(ctx, base);
}

// Ball launches: the planned flight time or speed, and the launch itself.
PPC_FUNC(sub_82684B08) {
  ReportNative60BallLaunch(base, "target_T", lr_of(ctx), static_cast<float>(ctx.f1), ctx);
  __imp__sub_82684B08(ctx, base);
}

PPC_FUNC(sub_82684C30) {
  ReportNative60BallLaunch(base, "target_speed", lr_of(ctx), static_cast<float>(ctx.f1), ctx);
  __imp__sub_82684C30(ctx, base);
}

// There is no planned time to pass here; the 0.0 makes the next launch report a ratio of 0.
PPC_FUNC(sub_826836F8) {
  ReportNative60BallLaunch(base, "826836F8", lr_of(ctx), 0.0f, ctx);
  __imp__sub_826836F8(ctx, base);
}

// The velocity setter is called every frame of a flight: reported only when
// its caller changes.
PPC_FUNC(sub_82684D80) {
  // The return address tells call sites apart, so two sites taking turns would report on each
  // call, up to the cap. A reported setter call also becomes the previous launch, with a plan of
  // 0.
  if (lr_of(ctx) != g_state.last_velocity_caller) {
    g_state.last_velocity_caller = lr_of(ctx);
    ReportNative60BallLaunch(base, "velocity", lr_of(ctx), 0.0f, ctx);
  }
  __imp__sub_82684D80(ctx, base);
}

// Hand test of the vectors at r3, r4, r5 with radius f1.
PPC_FUNC(sub_8268DCF8) {
  float v[9];
  const uint32_t vectors[3] = {guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5)};
  // i / 3 picks the vector and i % 3 the component: i = 5 reads the third float of the vector at
  // r4. Vectors and radius are copied ahead of the body, because r3 comes back as the result and
  // the body may change the rest.
  for (int i = 0; i < 9; ++i) v[i] = guest::load_f32(base, vectors[i / 3] + 4 * (i % 3));
  const double radius = ctx.f1;
  __imp__sub_8268DCF8(ctx, base);
  if (++g_state.hand_tests > kHandTestMessages) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 hand test: result={} radius={} hand=({:.3f},{:.3f},{:.3f}) "
                "ball=({:.3f},{:.3f},{:.3f}) aux=({:.3f},{:.3f},{:.3f}) ball_t={} step={}",
                guest::r32(ctx.r3), radius, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                ball_time(base), game_step(base));
}
