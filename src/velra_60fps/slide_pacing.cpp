// The water slide's pacing hooks. In 60 Hz mode each phase routine (intro,
// countdown, ride, result scene, end) runs on alternate engine frames; after
// a simulated update the hook shows the midpoint of the watched words, and
// the true values go back on the frame between and before the next update.
// The result scene can instead run every update with its countdown halved
// (F5), the ride's pacing can be switched off (F8), and the splash emitter
// runs on the true state at the simulation's cadence.
#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <vector>

#include "native60_common.h"
#include "orun/host_sync.h"
#include "seam.h"
#include "slide_diagnostics.h"
#include "slide_pacing.h"
#include "slide_smoothing.h"
#include "velra_pch.h"

namespace velra::native60 {

// Read by the write watch: the ride ran, a drop scene began or ended.
std::atomic<uint8_t> slide_latch{0};
std::atomic<uint8_t> drop_scene_event{0};

namespace {

constexpr uint32_t kPlayerPosFirst = 0x833B852C;
constexpr uint32_t kPlayerPosLast = 0x833B8534;
constexpr float kPlayerOffsetReach = 5.0f;
constexpr uint32_t kResultCountdown = 8;  // of the scene record
constexpr uint32_t kResultSuccess = 12;
constexpr uint32_t kResultPoseReturn = 0x826A7634;
constexpr uint32_t kPoseK1 = 0x820B8E8C;
constexpr uint32_t kPoseK2 = 0x82063DE0;
constexpr uint32_t kPoseK3 = 0x823E9434;

// A phase hook's record: the smoothed-word record, the count of its leading
// slide regions (the player words and the float block follow them) and the
// watched words as they were before the body.
struct PhaseRecord {
  Native60SlideSmoothingSite site;
  size_t slide_regions = 0;
  std::vector<uint32_t> before;
};

PhaseRecord& intro_record() {
  static PhaseRecord r;
  return r;
}
PhaseRecord& countdown_record() {
  static PhaseRecord r;
  return r;
}
PhaseRecord& result_record() {
  static PhaseRecord r;
  return r;
}
PhaseRecord& end_record() {
  static PhaseRecord r;
  return r;
}
PhaseRecord* const kPhaseRecords[] = {&intro_record(), &countdown_record(), &result_record(),
                                      &end_record()};

struct RideState {
  uint64_t last_call = 0;
  bool simulated_last = false;
  std::vector<uint32_t> before;
  uint64_t passes = 0;
};

struct State {
  bool ride_paced = true;  // F8
  bool f8_down = false;
  int result_mode = 0;  // F5: 0 alternate updates + smoothing, 1 every update
  bool f5_down = false;
  uint64_t result_last_call = ~uint64_t{0};
  bool result_parity = false;
  bool result_end_logged = false;
  bool result_body_running = false;
  uint64_t splash_calls = 0;
  uint64_t splash_skipped = 0;
  uint64_t splash_last_report = 0;
  RideState ride;
};
State g;
Native60SlideHoldState g_hold;
orun::HostMutex g_slide_mutex;  // the ride's watch list and stored values

void reset_state() {
  g = State{};
  std::lock_guard lock(g_slide_mutex);
  g_hold = Native60SlideHoldState{};
  for (PhaseRecord* p : kPhaseRecords) {
    Native60SlideSmoothingSite& s = p->site;
    s.regions.clear();
    s.raw.clear();
    s.smoothed.clear();
    s.applied.clear();
    s.changed.clear();
    s.last_call = s.last_sim = 0;
    s.simulated_last = s.offset_rule = s.written = false;
    p->before.clear();
  }
  slide_latch.store(0);
  drop_scene_event.store(0);
  SlideStampsNow() = SlideStamps{};
}
const seam::ResetRegistration g_reset{&reset_state};

bool pointer_like(uint32_t v) { return (v & 0xF0000007) == 0x40000000; }

size_t word_count(const std::vector<SlideRegion>& regions) {
  size_t n = 0;
  for (const SlideRegion& r : regions) n += r.words;
  return n;
}

void copy_words(const uint8_t* base, const std::vector<SlideRegion>& regions,
                std::vector<uint32_t>& out) {
  out.clear();
  out.reserve(word_count(regions));
  for (const SlideRegion& r : regions) {
    for (uint32_t w = 0; w < r.words; ++w) out.push_back(guest::load_u32(base, r.address + 4 * w));
  }
}

// Writes midpoints over the watched words that changed in this update and
// records the change flags; `enabled` tells per region whether it smooths.
// Returns whether a midpoint was written.
template <typename Enabled>
bool smooth_regions(uint8_t* base, const std::vector<SlideRegion>& regions,
                    const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                    std::vector<uint8_t>& changed, std::vector<uint32_t>& smoothed,
                    std::vector<uint8_t>& applied, bool apply, Enabled enabled) {
  bool wrote = false;
  size_t i = 0;
  for (size_t r = 0; r < regions.size(); ++r) {
    const bool on = apply && enabled(r);
    for (uint32_t w = 0; w < regions[r].words; ++w, ++i) {
      const bool moved = after[i] != before[i];
      const bool was_still = changed[i] == 0;
      changed[i] = moved ? 1 : 0;
      if (!on || !moved) continue;
      if (pointer_like(before[i]) && pointer_like(after[i]) && was_still) continue;
      uint32_t mid = 0;
      if (!SlideMidpoint(before[i], after[i], true, mid)) continue;
      guest::store_u32(base, regions[r].address + 4 * w, mid);
      smoothed[i] = mid;
      applied[i] = 1;
      wrote = true;
    }
  }
  return wrote;
}

// Step R: the true value back wherever the midpoint is still shown; with the
// player-offset rule a player position moved a little since keeps that move.
void restore_site(uint8_t* base, Native60SlideSmoothingSite& s, bool offset_rule) {
  size_t i = 0;
  for (const SlideRegion& r : s.regions) {
    for (uint32_t w = 0; w < r.words && i < s.applied.size(); ++w, ++i) {
      if (!s.applied[i]) continue;
      const uint32_t a = r.address + 4 * w;
      const uint32_t now = guest::load_u32(base, a);
      if (now == s.smoothed[i]) {
        guest::store_u32(base, a, s.raw[i]);
      } else if (offset_rule && a >= kPlayerPosFirst && a <= kPlayerPosLast) {
        const float moved = std::bit_cast<float>(now) - std::bit_cast<float>(s.smoothed[i]);
        if (std::fabs(moved) <= kPlayerOffsetReach) {
          guest::store_f32(base, a, moved + std::bit_cast<float>(s.raw[i]));
        }
      }
    }
  }
  s.written = false;
}

// The ride's true values back: the player words always, the float block when
// it was smoothed, the watched words where their midpoint is still shown.
void restore_ride(uint8_t* base) {
  std::lock_guard lock(g_slide_mutex);
  Native60SlideHoldState& h = g_hold;
  for (uint32_t k = 0; k < 8; ++k) guest::store_u32(base, kSlidePlayerWords + 4 * k, h.player[k]);
  if (h.block) {
    for (uint32_t k = 0; k < 256; ++k)
      guest::store_u32(base, kSlideFloatBlock + 4 * k, h.floats[k]);
  }
  if (h.regions_smoothed) {
    size_t i = 0;
    for (const SlideRegion& r : h.regions) {
      for (uint32_t w = 0; w < r.words && i < h.selected.size(); ++w, ++i) {
        const uint32_t a = r.address + 4 * w;
        if (h.selected[i] && guest::load_u32(base, a) == h.written[i]) {
          guest::store_u32(base, a, h.raw[i]);
        }
      }
    }
  }
}

void phase_pacing(PPCContext& ctx, uint8_t* base, PhaseRecord& p, PPCFunc* body, bool stamps_step) {
  if (!TickScaleIsHalf()) {
    body(ctx, base);
    return;
  }
  Native60SlideSmoothingSite& s = p.site;
  const uint64_t f = EngineFrame();
  if (f == s.last_call + 1 && s.simulated_last) {
    // A shown frame: the simulation's own values, no body.
    s.last_call = f;
    s.simulated_last = false;
    if (s.written) restore_site(base, s, false);
    return;
  }
  if (f != s.last_call + 1) {
    s.simulated_last = false;
    s.written = false;  // after a pause nothing of the record is trusted
  }
  s.last_call = f;
  s.simulated_last = true;
  if (stamps_step) SlideStampsNow().step = f;
  if (s.written) restore_site(base, s, s.offset_rule);
  const bool smooth = s.last_sim != 0 && f - s.last_sim == 2;
  s.last_sim = f;

  std::vector<SlideRegion> regions = Native60SlideSmoothingRegions(base);
  p.slide_regions = regions.size();
  regions.push_back({kSlidePlayerWords, 8});
  regions.push_back({kSlideFloatBlock, 256});
  if (regions != s.regions) {
    s.regions = std::move(regions);
    s.changed.assign(word_count(s.regions), 0);
  }
  copy_words(base, s.regions, p.before);

  body(ctx, base);

  copy_words(base, s.regions, s.raw);
  s.smoothed.assign(s.raw.size(), 0);
  s.applied.assign(s.raw.size(), 0);
  const int32_t m = Native60SlideSmoothing();
  const bool apply = m != 3 && m != 4 && smooth && !SlideModeBit(m, 12);
  const size_t slide_regions = p.slide_regions;
  s.written = smooth_regions(
      base, s.regions, p.before, s.raw, s.changed, s.smoothed, s.applied, apply,
      [&](size_t r) { return r >= slide_regions || SlideRegionEnabled(m, r, false); });
}

void ride_pacing(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60SlideNoteCall("slide");
  slide_latch.exchange(1);
  if (VELRA_FLAG(velra_native60_counter_scan)) {
    const bool down = seam::KeyDown(seam::kKeyF8);
    if (down && !g.f8_down) {
      g.ride_paced = !g.ride_paced;
      ORUN_LOG_INFO(CoreLog(), "VELRA native60 slide pacing (F8): {}",
                    g.ride_paced ? "ON" : "OFF (every update, 2x)");
    }
    g.f8_down = down;
  }
  const auto manager = static_cast<uint32_t>(ctx.r3);
  if (!TickScaleIsHalf() || !g.ride_paced) {
    body(ctx, base);
    Native60SlideDumpSample(base, manager);
    return;
  }
  RideState& ride = g.ride;
  Native60SlideHoldState& h = g_hold;
  const uint64_t f = EngineFrame();
  if (f == ride.last_call + 1 && ride.simulated_last) {
    ride.last_call = f;
    ride.simulated_last = false;
    h.active = false;
    if (h.has_data) restore_ride(base);
    return;
  }
  if (f != ride.last_call + 1) h.has_data = false;
  ride.last_call = f;
  ride.simulated_last = true;
  h.active = false;
  slide_sim_frame.store(f);
  SlideStampsNow().step = f;

  uint32_t player_before[8];
  for (uint32_t k = 0; k < 8; ++k)
    player_before[k] = guest::load_u32(base, kSlidePlayerWords + 4 * k);
  std::vector<uint32_t> floats_before(256);
  for (uint32_t k = 0; k < 256; ++k)
    floats_before[k] = guest::load_u32(base, kSlideFloatBlock + 4 * k);
  {
    std::lock_guard lock(g_slide_mutex);
    std::vector<SlideRegion> regions = Native60SlideSmoothingRegions(base);
    if (regions != h.regions) {
      h.regions = std::move(regions);
      const size_t n = word_count(h.regions);
      h.raw.assign(n, 0);
      h.written.assign(n, 0);
      h.selected.assign(n, 0);
      h.changed.assign(n, 0);
      h.has_data = false;
    }
    copy_words(base, h.regions, ride.before);
  }

  body(ctx, base);
  Native60SlideDumpSample(base, manager);

  std::lock_guard lock(g_slide_mutex);
  const bool had_data = h.has_data;
  for (uint32_t k = 0; k < 8; ++k) h.player[k] = guest::load_u32(base, kSlidePlayerWords + 4 * k);
  for (uint32_t k = 0; k < 256; ++k) h.floats[k] = guest::load_u32(base, kSlideFloatBlock + 4 * k);
  const int32_t m = Native60SlideSmoothing();
  copy_words(base, h.regions, h.raw);
  h.has_data = true;
  h.block = false;
  h.regions_smoothed = false;
  std::fill(h.selected.begin(), h.selected.end(), 0);
  std::fill(h.written.begin(), h.written.end(), 0);
  if (m == 3 || !had_data) {
    for (size_t i = 0; i < h.raw.size(); ++i) h.changed[i] = h.raw[i] != ride.before[i] ? 1 : 0;
    return;
  }
  uint32_t mid = 0;
  for (uint32_t k = 0; k < 8; ++k) {
    if (SlideMidpoint(player_before[k], h.player[k], false, mid)) {
      guest::store_u32(base, kSlidePlayerWords + 4 * k, mid);
    }
  }
  for (uint32_t k = 0; k < 256; ++k) {
    if (SlideMidpoint(floats_before[k], h.floats[k], false, mid)) {
      guest::store_u32(base, kSlideFloatBlock + 4 * k, mid);
    }
  }
  h.block = true;
  if (!h.raw.empty()) {
    smooth_regions(base, h.regions, ride.before, h.raw, h.changed, h.written, h.selected, true,
                   [&](size_t r) { return SlideRegionEnabled(m, r, true); });
    h.regions_smoothed = true;
  }
  h.active = true;
  if (++ride.passes <= 3) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 slide pacing: simulation on alternate updates, midpoint shown "
                  "(engine_frame={})",
                  f);
  }
}

// Result scene (r3 = the scene record: +8 countdown, +12 success).
void result_scene(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  PhaseRecord& record = result_record();
  record.site.offset_rule = true;
  if (VELRA_FLAG(velra_native60_counter_scan)) {
    const bool down = seam::KeyDown(seam::kKeyF5);
    if (down && !g.f5_down) {
      g.result_mode ^= 1;
      ORUN_LOG_INFO(
          CoreLog(), "VELRA native60 drop scene pacing (F5): {}",
          g.result_mode == 1 ? "every update (countdown halved)" : "alternate updates + smoothing");
    }
    g.f5_down = down;
  }
  Native60SlideNoteCall("results");
  const auto scene = static_cast<uint32_t>(ctx.r3);
  const uint64_t f = EngineFrame();
  if (f != g.result_last_call + 1) {
    g.result_parity = false;
    g.result_end_logged = false;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 drop scene start: engine_frame={} countdown={} success={}", f,
                  static_cast<int32_t>(guest::load_u32(base, scene + kResultCountdown)),
                  static_cast<int32_t>(guest::load_u32(base, scene + kResultSuccess)));
    drop_scene_event.exchange(1);
  }
  g.result_last_call = f;
  SlideStampsNow().result_scene = f;
  if (!TickScaleIsHalf()) {
    body(ctx, base);
    return;
  }
  if (g.result_mode == 0) {
    phase_pacing(ctx, base, record, body, true);
    return;
  }
  const bool held_call = g.result_parity;
  g.result_parity = !g.result_parity;
  if (held_call) {
    const auto countdown = static_cast<int32_t>(guest::load_u32(base, scene + kResultCountdown));
    if (countdown == 0 || countdown == 15) return;
    guest::store_u32(base, scene + kResultCountdown, static_cast<uint32_t>(countdown + 1));
    g.result_body_running = true;
    body(ctx, base);
    g.result_body_running = false;
  } else {
    SlideStampsNow().step = f;
    body(ctx, base);
  }
  if (static_cast<int32_t>(guest::load_u32(base, scene + kResultCountdown)) <= 1 &&
      !g.result_end_logged) {
    g.result_end_logged = true;
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 drop scene end: engine_frame={}", f);
    drop_scene_event.exchange(1);
  }
}

}  // namespace

Native60SlideHoldState& SlideHoldState() { return g_hold; }

void SlideRestorePending(uint8_t* base) {
  if (g_hold.active) {
    restore_ride(base);
    g_hold.active = false;
  }
  for (PhaseRecord* p : kPhaseRecords) {
    if (p->site.written) restore_site(base, p->site, p->site.offset_rule);
  }
}

void RunSlidePhase(PPCContext& ctx, uint8_t* base, SlidePhase phase, PPCFunc* body) {
  switch (phase) {
    case SlidePhase::kIntro:
      Native60SlideNoteCall("intro");
      Native60SlideNoteIntro(ctx, base);
      phase_pacing(ctx, base, intro_record(), body, false);
      break;
    case SlidePhase::kCountdown:
      Native60SlideNoteCall("countdown");
      phase_pacing(ctx, base, countdown_record(), body, false);
      break;
    case SlidePhase::kResults: result_scene(ctx, base, body); break;
    case SlidePhase::kEnd:
      SlideStampsNow().end_phase = EngineFrame();
      Native60SlideNoteCall("end");
      phase_pacing(ctx, base, end_record(), body, true);
      break;
  }
}

// Splash emitter: at the simulation's cadence while the slide is paced, and
// on the true state rather than the displayed midpoints.
void RunSlideSplash(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const uint64_t f = EngineFrame();
  const uint64_t step = SlideStampsNow().step;
  const bool paced = TickScaleIsHalf() && step != ~uint64_t{0} && f - step < 5;
  const bool off_beat = paced && ((f ^ step) & 1) != 0;
  if (VELRA_FLAG(velra_native60_counter_scan) && WithinFramesOf(slide_update_marker.load(), 2)) {
    ++g.splash_calls;
    if (off_beat) ++g.splash_skipped;
    if (f - g.splash_last_report >= 120) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 splash emitter 825F83D0: frame={} calls={} skipped={} ran={} "
                    "paced={} step_frame={} r3={:08X} lr={:08X}",
                    f, g.splash_calls, g.splash_skipped, g.splash_calls - g.splash_skipped,
                    paced ? 1 : 0, static_cast<int64_t>(step), static_cast<uint32_t>(ctx.r3),
                    static_cast<uint32_t>(ctx.lr));
      g.splash_calls = g.splash_skipped = 0;
      g.splash_last_report = f;
    }
  }
  if (off_beat) return;
  const int32_t m = Native60SlideSmoothing();
  if (paced && m != 5 && !SlideModeBit(m, 13)) {
    std::vector<Native60SlideUndoEntry> undo;
    Native60SlideRestoreRaw(undo, base);
    body(ctx, base);
    SlideUndo(undo, base);
    return;
  }
  body(ctx, base);
}

void RunSlideRide(PPCContext& ctx, uint8_t* base, PPCFunc* body) { ride_pacing(ctx, base, body); }

void SlideGameStep(uint8_t* base) {
  const uint64_t marker = slide_update_marker.load();
  if (marker != ~uint64_t{0} && EngineFrame() >= marker + 2) SlideRestorePending(base);
}

}  // namespace velra::native60

using namespace velra::native60;

// Slide update: the true state back before the slide's routines read it.
PPC_FUNC(sub_826A4288) {
  slide_update_marker.store(EngineFrame());
  if (!SlideModeBit(Native60SlideSmoothing(), 14)) SlideRestorePending(base);
  __imp__sub_826A4288(ctx, base);
}

// Slide set-up.
PPC_FUNC(sub_826A4AB8) {
  Native60SlideNoteCall("setup");
  __imp__sub_826A4AB8(ctx, base);
}

// Slide intro (r3 = the intro object).
PPC_FUNC(sub_826A4800) { RunSlidePhase(ctx, base, SlidePhase::kIntro, __imp__sub_826A4800); }

// Slide countdown.
PPC_FUNC(sub_826A4CF0) { RunSlidePhase(ctx, base, SlidePhase::kCountdown, __imp__sub_826A4CF0); }

// The ride (r3 = the slide manager).
PPC_FUNC(sub_826A4E00) { RunSlideRide(ctx, base, __imp__sub_826A4E00); }

// Result scene (r3 = the scene record: +8 countdown, +12 success).
PPC_FUNC(sub_826A75A8) { RunSlidePhase(ctx, base, SlidePhase::kResults, __imp__sub_826A75A8); }

// Slide end phase.
PPC_FUNC(sub_826A7C70) { RunSlidePhase(ctx, base, SlidePhase::kEnd, __imp__sub_826A7C70); }

// Rider pose: during a held result-scene countdown its blend argument (f2)
// follows the countdown at half speed.
PPC_FUNC(sub_826A69A8) {
  if (g.result_body_running && static_cast<uint32_t>(ctx.lr) == kResultPoseReturn) {
    const auto countdown = static_cast<int32_t>(
        guest::load_u32(base, static_cast<uint32_t>(ctx.r3) + kResultCountdown));
    const float k1 = guest::load_f32(base, kPoseK1);
    const float k2 = guest::load_f32(base, kPoseK2);
    const float k3 = guest::load_f32(base, kPoseK3);
    const float blend = (static_cast<float>(countdown - 30) - 0.5f) * k1;
    ctx.f2 = std::max(k3, std::min(k2, blend));
  }
  __imp__sub_826A69A8(ctx, base);
}

// Splash emitter.
PPC_FUNC(sub_825F83D0) { RunSlideSplash(ctx, base, __imp__sub_825F83D0); }
