// The volleyball match at the 30-Hz pace inside a 60-Hz loop: the match
// flow's phase, intro and results counters, the spike slow motion, the jump
// frames and the players' AI countdowns advance once per two updates, and the
// block test runs only at the ball times a 30-Hz game would have seen. The
// phase, intro and results hooks also report their step changes with the
// counter scan. Everything runs on the game's main thread; the alternation
// bytes and counts are plain process-wide values.
#include "volleyball_pacing.h"

#include <cmath>

#include "held_counters.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"
#include "volleyball_reports.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kPhaseFrames = 0x839525B4;
constexpr uint32_t kPhaseNumber = 0x839528DC;
constexpr uint32_t kMatchPhase = 0x833B745D;
constexpr uint32_t kIntroCounter = 0x839528C8;
constexpr uint32_t kIntroStep = 0x839528CC;
constexpr uint32_t kResultsStep = 0x8395059C;
constexpr uint32_t kResultsCountdown = 0x8341F984;
constexpr uint32_t kResultsFrames = 0x839525BC;
constexpr uint32_t kSlowActive = 0x83952999;
constexpr uint32_t kSlowCounter = 0x8395299A;
constexpr uint32_t kSlowDuration = 0x8395299C;
constexpr uint32_t kSlowModifier = 0x839529A0;
constexpr uint32_t kSlowStep = 0x839529A4;
constexpr uint32_t kJumpFrames = 0x83950595;
constexpr uint32_t kBallTime = 0x8395053C;
constexpr uint32_t kAiRecords = 0x839525C8;  // 92 bytes per player
constexpr uint32_t kImageStart = 0x82000000;

Native60HeldCounters<1> g_phase_record{"82687C20", {kPhaseFrames}};
Native60HeldCounters<1> g_intro_record{"82689E58", {kIntroCounter}};
Native60HeldCounters<2> g_results_record{"82689370", {kResultsCountdown, kResultsFrames}};

// Each phase byte is 0 or 1 and flips when its hook recognises a step. The step that finds 0 has
// its counter held, the one that finds 1 stands, so after a reset the first step seen is the held
// one. ai_phase has one byte per player, shared by that player's three countdowns.
struct State {
  uint8_t slow_phase = 0;
  uint64_t slow_steps = 0;
  uint8_t jump_phase = 0;
  uint8_t ai_phase[4] = {};
  uint64_t ai_reports = 0;
  uint64_t block_skips = 0;
};
State g_state;

void reset_state() {
  g_state = State{};
  g_phase_record.Reset();
  g_intro_record.Reset();
  g_results_record.Reset();
}
const seam::ResetRegistration g_reset{&reset_state};

// A fiber that already runs at 30 Hz is left alone, since holding its counters as well would halve
// them twice.
bool paced(uint8_t* base) { return TickScaleIsHalf() && !Native60FiberPacedAt30Hz(base); }
bool counter_scan() { return VELRA_FLAG(velra_native60_counter_scan); }
int32_t s32(const uint8_t* base, uint32_t a) {
  return static_cast<int32_t>(guest::load_u32(base, a));
}

// The three countdowns of a player's AI record before the body; player 4
// means nothing was saved.
struct Native60AiCountdowns {
  uint32_t player = 4;
  uint16_t delay10 = 0, delay12 = 0, blend14 = 0;
};

// Undoes the body's decrements on every other step. Example: the body takes delay10 from 5 to 4;
// with the phase at 0 it is written back to 5, and the next update takes it to 4 again with the
// phase at 1, where it stays.
void Native60AiCountdownsEnd(uint8_t* base, const Native60AiCountdowns& v, const char* site) {
  if (v.player > 3) return;
  const uint32_t record = kAiRecords + 92 * v.player;
  const uint32_t fields[3] = {record + 10, record + 12, record + 14};
  const uint16_t saved[3] = {v.delay10, v.delay12, v.blend14};
  // A field counts as stepped only if it fell by exactly one, so a countdown that the body
  // reloaded keeps its new value. A saved 0 is excluded, otherwise a change to 0xFFFF would look
  // like a step.
  auto stepped = [&](int i) {
    return saved[i] != 0 && guest::load_u16(base, fields[i]) == static_cast<uint16_t>(saved[i] - 1);
  };
  // With no step the phase must not flip, otherwise idle updates would decide which of the later
  // steps is held.
  if (!stepped(0) && !stepped(1) && !stepped(2)) return;
  const uint8_t old = g_state.ai_phase[v.player];
  g_state.ai_phase[v.player] = old ^ 1;
  if (old == 1) return;
  int held = 0;
  for (int i = 0; i < 3; ++i) {
    // A countdown at 1 is not held: it reaches 0 in the update in which the body takes it there.
    // From 2 up, putting the old value back just delays the next step.
    if (saved[i] >= 2 && stepped(i)) {
      guest::store_u16(base, fields[i], saved[i]);
      ++held;
    }
  }
  if (held == 0) return;
  const uint64_t n = ++g_state.ai_reports;
  if (n <= 6 || n % 600 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 AI countdown held: site={} player={} held={} delay10={} "
                  "delay12={} blend14={}",
                  site, v.player, held, guest::load_u16(base, fields[0]),
                  guest::load_u16(base, fields[1]), guest::load_u16(base, fields[2]));
  }
}

}  // namespace

// Lets the body take its full step, then rewrites the result. Example with counter 10, modifier
// 1.0 and step 0.5: the body leaves 11 and 1.5, which become 10 and 1.25; the next update leaves
// 11 and 1.75, which become 11 and 1.5. Two updates thus add one count and one full step.
void PaceSpikeSlowMotion(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60NoteFiberContext(base, "8268B3D8 slow motion");
  const bool is_paced = paced(base);
  const uint8_t active = guest::load_u8(base, kSlowActive);
  const uint16_t counter = guest::load_u16(base, kSlowCounter);
  const float m0 = guest::load_f32(base, kSlowModifier);
  const float a0 = guest::load_f32(base, kSlowStep);
  body(ctx, base);
  if (!is_paced || active == 0) return;
  // Any other change of the counter, such as a restart, is no ordinary step and stays as the body
  // wrote it. The cast makes 0xFFFF to 0 count as a step.
  if (guest::load_u16(base, kSlowCounter) != static_cast<uint16_t>(counter + 1)) return;
  const float full = m0 + a0;
  // The exact comparison confirms that the body added precisely the step read before it ran. A
  // modifier set in another way, or a NaN, returns here with the body's values and the phase
  // untouched.
  if (!(guest::load_f32(base, kSlowModifier) == full)) return;
  guest::store_f32(base, kSlowModifier, m0 + 0.5f * a0);
  const uint8_t old = g_state.slow_phase;
  g_state.slow_phase = old ^ 1;
  if (old == 0) guest::store_u16(base, kSlowCounter, counter);
  const uint64_t n = ++g_state.slow_steps;
  if (n <= 4 || n % 600 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 spike slow motion paced: steps={} counter={} duration={} "
                  "modifier={}",
                  n, guest::load_u16(base, kSlowCounter), guest::load_u16(base, kSlowDuration),
                  guest::load_f32(base, kSlowModifier));
  }
}

// Skips the body instead of correcting after it: a ball time of 12.0 runs it and 12.5 does not.
// The tick scale alone decides whether to look at the time; the fiber's own pace is not asked.
void DeferBlockTest(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  if (!TickScaleIsHalf()) {
    body(ctx, base);
    return;
  }
  const float t = guest::load_f32(base, kBallTime);
  if (std::floor(t) == t) {  // false for a NaN
    body(ctx, base);
    return;
  }
  const uint64_t n = ++g_state.block_skips;
  if (n <= 4 || n % 1200 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 block test deferred to 30 Hz instant: skipped={} ball_t={}", n,
                  t);
  }
}

// Saves the countdowns before the body and hands them to Native60AiCountdownsEnd after it. The
// player number is taken from r3 first, since the body may overwrite the register. With r3 above
// 3, a tick scale other than half or a fiber paced at 30 Hz, v keeps player 4 and the body's
// countdowns stand.
void HoldAiCountdowns(PPCContext& ctx, uint8_t* base, PPCFunc* body, const char* site,
                      const char* queue_name) {
  Native60AiCountdowns v;
  const uint32_t player = guest::r32(ctx.r3);
  if (player <= 3 && TickScaleIsHalf()) {
    Native60NoteFiberContext(base, "AI countdowns");
    if (!Native60FiberPacedAt30Hz(base)) {
      const uint32_t record = kAiRecords + 92 * player;
      v = {player, guest::load_u16(base, record + 10), guest::load_u16(base, record + 12),
           guest::load_u16(base, record + 14)};
    }
  }
  const bool queue = queue_name != nullptr && counter_scan();
  const QueueSnapshot before = queue ? TakeQueueSnapshot(base) : QueueSnapshot{};
  body(ctx, base);
  Native60AiCountdownsEnd(base, v, site);
  if (queue) ReportNative60Queue(base, queue_name, before);
}

void HoldJumpFrames(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60NoteFiberContext(base, "8268CAB0 jump frames");
  const bool is_paced = paced(base);
  const uint8_t counter = guest::load_u8(base, kJumpFrames);
  const bool queue = counter_scan();
  const QueueSnapshot before = queue ? TakeQueueSnapshot(base) : QueueSnapshot{};
  body(ctx, base);
  // The byte cast lets a wrap from 255 to 0 count as a step. Example: 7 becomes 8 and is put back
  // to 7 at phase 0, then becomes 8 again and stays at phase 1.
  if (is_paced && guest::load_u8(base, kJumpFrames) == static_cast<uint8_t>(counter + 1)) {
    const uint8_t old = g_state.jump_phase;
    g_state.jump_phase = old ^ 1;
    if (old == 0) guest::store_u8(base, kJumpFrames, counter);
  }
  if (queue) ReportNative60Queue(base, "sub_8268CAB0", before);
}

}  // namespace velra::native60

using namespace velra::native60;

// Volley phase step: marks the minigame update, holds the phase frame counter
// and reports phase changes.
PPC_FUNC(sub_82687C20) {
  minigame_update_marker.store(EngineFrame(), std::memory_order_relaxed);
  const int32_t phase = s32(base, kPhaseNumber);
  // Taken before the step, so after_frames gives the length the ending phase had reached even if
  // the body restarts the counter.
  const int32_t frames = s32(base, kPhaseFrames);
  RunHeldCounterHook(ctx, base, g_phase_record, __imp__sub_82687C20);
  const int32_t now = s32(base, kPhaseNumber);
  if (counter_scan() && now != phase) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 volley phase: {} -> {} after_frames={} match_phase={} "
                  "engine_frame={}",
                  phase, now, frames, guest::load_u8(base, kMatchPhase), EngineFrame());
  }
}

// Intro step: holds the intro step counter and reports each step that ends.
PPC_FUNC(sub_82689E58) {
  const uint32_t step = guest::load_u32(base, kIntroStep);
  const int32_t counter = s32(base, kIntroCounter);
  RunHeldCounterHook(ctx, base, g_intro_record, __imp__sub_82689E58);
  const uint32_t next = guest::load_u32(base, kIntroStep);
  // kIntroStep holds a guest pointer whose first byte is logged as the type. The bound keeps null
  // and other addresses below 0x82000000 from being read for the message.
  if (counter_scan() && step >= kImageStart && next >= kImageStart && next != step) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 intro step: ended_at={} step_type={} next_type={} done={} "
                  "engine_frame={}",
                  counter, guest::load_u8(base, step), guest::load_u8(base, next),
                  guest::r32(ctx.r3), EngineFrame());
  }
}

// Results step: holds the countdown and the frame counter, reports steps.
PPC_FUNC(sub_82689370) {
  const int32_t step = s32(base, kResultsStep);
  const int32_t countdown = s32(base, kResultsCountdown);
  RunHeldCounterHook(ctx, base, g_results_record, __imp__sub_82689370);
  const int32_t now = s32(base, kResultsStep);
  if (counter_scan() && now != step) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 results step: {} -> {} countdown={} frames={} done={} "
                  "engine_frame={}",
                  step, now, countdown, s32(base, kResultsFrames), guest::r32(ctx.r3),
                  EngineFrame());
  }
}

PPC_FUNC(sub_8268B3D8) { PaceSpikeSlowMotion(ctx, base, __imp__sub_8268B3D8); }

PPC_FUNC(sub_8268CAB0) { HoldJumpFrames(ctx, base, __imp__sub_8268CAB0); }

// Passes no queue name, so this routine gets the hold without the queue report, even with the
// counter scan on.
PPC_FUNC(sub_82679A30) { HoldAiCountdowns(ctx, base, __imp__sub_82679A30, "82679A30", nullptr); }
PPC_FUNC(sub_82679D28) {
  HoldAiCountdowns(ctx, base, __imp__sub_82679D28, "82679D28", "sub_82679D28");
}
PPC_FUNC(sub_826797F0) {
  HoldAiCountdowns(ctx, base, __imp__sub_826797F0, "826797F0", "sub_826797F0");
}

PPC_FUNC(sub_82690160) { DeferBlockTest(ctx, base, __imp__sub_82690160); }
