// The pushing contest and the tug of war at the 30-Hz pace inside a 60-Hz
// loop. The contest's update keeps each single step of its twelve counters on
// every other update only; the tug of war's computer player takes its step on
// every other call. Both run on the game's main thread; their alternation
// bytes carry over from one contest to the next.
#include "contest_pacing.h"

#include <array>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kGuestLow = 0x40000000, kGuestHigh = 0xA0000000;
constexpr std::array<uint32_t, 12> kHeldWords = {16,  112, 612, 628, 644, 648,
                                                 652, 656, 660, 664, 668, 672};
constexpr uint32_t kState = 4, kPhaseFrames = 16, kClock = 112;
constexpr uint32_t kPlayer0 = 128, kPlayer1 = 336;
constexpr uint32_t kHandlerTable = 0x82AC1CC8;  // 12-byte rows by state
constexpr uint32_t kHandlerRows = 7;
constexpr uint64_t kTimelineMessages = 4000;

constexpr uint32_t kTugPlayers = 0x83957C80;  // 64 bytes per player
constexpr uint32_t kTugPullValue = 0x82063DE0;

using Tuple = std::array<uint32_t, 7>;

struct State {
  std::array<uint8_t, 12> contest_phase{};
  uint64_t contest_calls = 0;
  uint64_t contest_held = 0;
  bool timeline_started = false;
  int64_t timeline_start_ns = 0;
  Tuple last_tuple{};
  uint64_t timeline_count = 0;
  std::array<uint8_t, 4> tug_phase{};
  uint64_t tug_skipped = 0;
};
State g_state;

void reset_state() { g_state = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

bool in_guest(uint32_t a) { return a >= kGuestLow && a < kGuestHigh; }
int32_t s32(const uint8_t* base, uint32_t a) {
  return static_cast<int32_t>(guest::load_u32(base, a));
}

void contest_timeline(const uint8_t* base, uint32_t record, int32_t phase_pre) {
  const Tuple now = {
      guest::load_u32(base, record + kState),       guest::load_u32(base, record + kPlayer0),
      guest::load_u32(base, record + kPlayer0 + 4), guest::load_u32(base, record + kPlayer0 + 8),
      guest::load_u32(base, record + kPlayer1),     guest::load_u32(base, record + kPlayer1 + 4),
      guest::load_u32(base, record + kPlayer1 + 8)};
  if (!g_state.timeline_started) {
    g_state.timeline_started = true;
    g_state.timeline_start_ns = seam::SteadyNanoseconds();
  }
  if (now == g_state.last_tuple) return;
  if (++g_state.timeline_count > kTimelineMessages) return;
  const double t = static_cast<double>(seam::SteadyNanoseconds() - g_state.timeline_start_ns) / 1e9;
  // The handler table has a row per state; a state beyond it shows no handlers.
  uint32_t handlers[3] = {};
  if (now[0] < kHandlerRows) {
    for (uint32_t k = 0; k < 3; ++k) {
      handlers[k] = guest::load_u32(base, kHandlerTable + 12 * now[0] + 4 * k);
    }
  }
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 deri diveru timeline: t={:.3f} state={} p0=({},{},{}) "
                "p1=({},{},{}) phase_pre={} phase_frames={} clock={} "
                "handlers={:08X}/{:08X}/{:08X} tick_scale={} engine_frame={}",
                t, now[0], now[1], now[2], now[3], now[4], now[5], now[6], phase_pre,
                s32(base, record + kPhaseFrames), s32(base, record + kClock), handlers[0],
                handlers[1], handlers[2], static_cast<float>(VELRA_FLAG(velra_native60_tick_scale)),
                EngineFrame());
  g_state.last_tuple = now;
}

}  // namespace

void PaceContestUpdate(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60WriterScope scope(base, "sub_8269A070");
  const uint32_t record = guest::r32(ctx.r3);
  const bool valid = in_guest(record);
  const bool is_paced = valid && TickScaleIsHalf();
  std::array<uint32_t, 12> saved{};
  if (is_paced) {
    for (size_t i = 0; i < kHeldWords.size(); ++i) {
      saved[i] = guest::load_u32(base, record + kHeldWords[i]);
    }
  }
  const int32_t phase_pre = valid ? s32(base, record + kPhaseFrames) : 0;
  body(ctx, base);
  if (valid && VELRA_FLAG(velra_native60_counter_scan)) contest_timeline(base, record, phase_pre);
  if (!is_paced) return;
  for (size_t i = 0; i < kHeldWords.size(); ++i) {
    const uint32_t now = guest::load_u32(base, record + kHeldWords[i]);
    const uint32_t d = now - saved[i];
    if (d != 1 && !(d == 0xFFFFFFFFu && now != 0)) continue;
    const uint8_t old = g_state.contest_phase[i];
    g_state.contest_phase[i] = old ^ 1;
    if (old == 0) {
      guest::store_u32(base, record + kHeldWords[i], saved[i]);
      ++g_state.contest_held;
    }
  }
  const uint64_t n = ++g_state.contest_calls;
  if (n <= 4 || n % 1800 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 deri diveru counters held: calls={} held={} phase_frames={} "
                  "clock={}",
                  n, g_state.contest_held, s32(base, record + kPhaseFrames),
                  s32(base, record + kClock));
  }
}

void PaceTugOfWarCpu(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60WriterScope scope(base, "sub_826A2670");
  const uint32_t player = guest::r32(ctx.r3) & 0xFF;
  if (!TickScaleIsHalf() || player >= 4) {
    body(ctx, base);
    return;
  }
  const uint8_t old = g_state.tug_phase[player];
  g_state.tug_phase[player] = old ^ 1;
  if (old == 1) {
    body(ctx, base);
    return;
  }
  // The skipped step would have set the pulling effort of a computer player
  // in states 4 and 5; keep that value where it is the game's 1.0.
  const uint32_t obj = guest::load_u32(base, kTugPlayers + 64 * player);
  if (in_guest(obj)) {
    const uint8_t state = guest::load_u8(base, obj + 62);
    if ((state == 4 || state == 5) && guest::load_f32(base, kTugPullValue) == 1.0f) {
      guest::store_f32(base, obj + 48, 1.0f);
    }
  }
  const uint64_t n = ++g_state.tug_skipped;
  if (n <= 4 || n % 1800 == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 tug of war CPU paced: skipped={} player={}", n,
                  player);
  }
}

}  // namespace velra::native60

PPC_FUNC(sub_8269A070) { velra::native60::PaceContestUpdate(ctx, base, __imp__sub_8269A070); }
PPC_FUNC(sub_826A2670) { velra::native60::PaceTugOfWarCpu(ctx, base, __imp__sub_826A2670); }
