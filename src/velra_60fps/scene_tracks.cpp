// Scene track sampling and the corrections of the camera track update. At a
// 60 Hz loop the scene camera tracks must move by half a key per update and be
// sampled between keys: the track update arms a fractional sample for the
// camera tracks of the scene slots, which the curve sampler answers by
// evaluating two neighbouring keys, hands the update the game step divided by
// the tick scale, and halves the advance of authored camera shots while a race
// or the slide is paced and of preview motion (mode 3).
#include "scene_tracks.h"

#include <array>
#include <bit>
#include <cmath>
#include <mutex>
#include <set>

#include "held_counters.h"
#include "orun/host_sync.h"
#include "slide_markers.h"
#include "native60_common.h"
#include "scene_reports.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

namespace velra::native60 {

namespace {

constexpr char kTrackUpdateName[] = "sub_82421CF8";

// Camera tracks of a scene slot.
constexpr uint32_t kTrackA = 832;
constexpr uint32_t kTrackB = 1024;
// Fields of a camera track.
constexpr std::array<uint32_t, 9> kTrackFields = {64, 68, 72, 112, 124, 128, 132, 136, 140};
constexpr uint32_t kLimit = 124;
constexpr uint32_t kPhase = 128;
constexpr uint32_t kRemaining = 136;
constexpr uint32_t kMaxSampleLimit = 4096;
constexpr size_t kMaxNonCameraUsers = 64;

struct ThreadState {
  Native60FractionalSample request;
  uint32_t scaling_depth = 0;
  uint64_t fractional_samples = 0;
  std::array<uint64_t, 2> preview_corrections{};
  std::array<uint64_t, 2> motion_calls{};
  std::array<uint64_t, 2> phase_changes{};
};
thread_local ThreadState t_state;

// An authored camera shot per slot and track.
struct JetCameraShot {
  uint32_t track = 0;
  float expected_remaining = 0.0f;
  uint32_t limit = 0;
  bool wait = false;
};
struct Shared {
  std::array<std::array<JetCameraShot, 2>, kSceneSlotCount> shots{};
  std::array<std::array<int32_t, 2>, kSceneSlotCount> shot_limits{};
  uint64_t shot_messages = 0;
  uint64_t wait_messages = 0;
};
Shared g_shared;

orun::HostMutex g_users_mutex;
std::set<uint32_t> g_non_camera_users;

void reset_state() {
  t_state = ThreadState{};
  g_shared = Shared{};
  std::lock_guard lock(g_users_mutex);
  g_non_camera_users.clear();
}
const seam::ResetRegistration g_reset{&reset_state};

float tick_scale() { return static_cast<float>(VELRA_FLAG(velra_native60_tick_scale)); }

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
uint32_t u32(const uint8_t* base, uint32_t a) { return guest::load_u32(base, a); }

bool camera_probes_on() {
  return VELRA_FLAG(velra_time_source_probe) || VELRA_FLAG(velra_native60_scene_timeline_half) ||
         VELRA_FLAG(velra_native60_mode3_gate_half) ||
         VELRA_FLAG(velra_native60_preview_motion_half);
}

// A request for key floor(phase) of `limit` at the phase's fraction, when the
// phase is zero or positive and finite, the limit at most 4,096 and the phase
// below it.
bool arm(float phase, uint32_t limit) {
  if (!(phase >= 0.0f) || !std::isfinite(phase) || limit > kMaxSampleLimit) return false;
  if (!(phase < static_cast<float>(limit))) return false;
  const float whole = std::floor(phase);
  t_state.request = {static_cast<uint32_t>(whole), limit, phase - whole};
  return true;
}

bool recent(const std::atomic<uint64_t>& marker, uint64_t frames) {
  return WithinFramesOf(marker.load(std::memory_order_relaxed), frames);
}

bool within_half_step(float delta) { return delta > 0.0f && delta <= 1.01f; }

// Authored camera shots: the first update of a shot is kept; its later
// updates are halved while the race was paced within the last two frames
// (shots that wait on a limit other than their length) or the slide ran its
// simulation within the last four.
void correct_authored_shot(uint8_t* base, uint32_t object, uint32_t track, float t, float o) {
  const uint32_t slot = (object - u32(base, kSceneSlotArray)) / kSceneSlotSize;
  const size_t kind = track == object + kTrackB ? 1 : 0;
  JetCameraShot& rec = g_shared.shots[slot][kind];
  const float u = f32(base, track + kRemaining);
  const uint32_t limit = u32(base, track + kLimit);
  if (rec.track != track || u > t || limit != rec.limit) {
    const float expected = u + 1.0f;
    rec = {track, expected, limit,
           std::fabs(expected - static_cast<float>(static_cast<int32_t>(limit))) > 1.5f};
    if (rec.wait && recent(race_update_marker, 2) && ++g_shared.wait_messages <= 64) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 jet authored camera wait: object={} track_offset={} wait={} "
                    "limit={} engine_frame={}",
                    slot, track - object, expected, static_cast<int32_t>(limit), EngineFrame());
    }
    return;
  }
  const bool halve = (rec.wait && recent(race_update_marker, 2)) || recent(slide_sim_frame, 4);
  if (!halve) return;
  if (within_half_step(t - u)) guest::store_f32(base, track + kRemaining, t - (t - u) * 0.5f);
  const float p = f32(base, track + kPhase);
  if (within_half_step(p - o)) guest::store_f32(base, track + kPhase, o + (p - o) * 0.5f);
}

void report_camera_shot(uint8_t* base, uint32_t object, uint32_t track) {
  const uint32_t slot = (object - u32(base, kSceneSlotArray)) / kSceneSlotSize;
  const size_t kind = track == object + kTrackB ? 1 : 0;
  const auto limit = static_cast<int32_t>(u32(base, track + kLimit));
  int32_t& last = g_shared.shot_limits[slot][kind];
  if (limit == last) return;
  if (++g_shared.shot_messages > 400) return;
  last = limit;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 camera shot: object_index={} track_offset={} limit={} phase={} "
                "remaining={} mode={} step={} engine_frame={}",
                slot, track - object, limit, f32(base, track + kPhase),
                f32(base, track + kRemaining), u32(base, object + kSceneSlotMode),
                f32(base, kGameStep), EngineFrame());
}

// Preview motion of a mode-3 slot: an update that moved the phase up by one
// key and the remaining count down by one moves both by half.
void correct_preview(uint8_t* base, uint32_t track, size_t kind,
                     const std::array<uint32_t, 9>& before) {
  const float phase_before = std::bit_cast<float>(before[5]);
  const float remaining_before = std::bit_cast<float>(before[7]);
  const float phase_after = f32(base, track + kPhase);
  const float remaining_after = f32(base, track + kRemaining);
  const float dp = phase_after - phase_before, dr = remaining_after - remaining_before;
  const float phase = phase_before + dp * 0.5f, remaining = remaining_before + dr * 0.5f;
  const bool phase_ok = std::isfinite(dp) && std::fabs(dp - 1.0f) <= 0.0002f &&
                        std::isfinite(phase_before) && std::isfinite(phase_after) &&
                        std::isfinite(phase);
  const bool remaining_ok = std::isfinite(dr) && std::fabs(dr + 1.0f) <= 0.0002f &&
                            std::isfinite(remaining_before) && std::isfinite(remaining_after) &&
                            std::isfinite(remaining);
  if (!phase_ok || !remaining_ok) return;
  guest::store_f32(base, track + kPhase, phase);
  guest::store_f32(base, track + kRemaining, remaining);
  const uint64_t n = ++t_state.preview_corrections[kind];
  if (n >= 7 && n % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 preview motion correction: slot={} calls={} track={:08X} "
                "phase={} remaining={}; original track evaluation executed",
                kind, n, track, phase, remaining);
}

void report_motion_track(uint8_t* base, uint32_t object, uint32_t track, size_t kind,
                         const std::array<uint32_t, 9>& before) {
  std::array<uint32_t, 9> after{};
  uint32_t mask = 0;
  for (size_t i = 0; i < kTrackFields.size(); ++i) {
    after[i] = u32(base, track + kTrackFields[i]);
    if (after[i] != before[i]) mask |= 1u << i;
  }
  const uint64_t calls = ++t_state.motion_calls[kind];
  if ((mask & 0x20) != 0) ++t_state.phase_changes[kind];
  if (calls >= 7 && calls % 120 != 0) return;
  const auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 motion track: slot={} calls={} phase_changes={} "
                "changed_mask={:03X} object={:08X} track={:08X} phase={} -> {} fraction={} -> {} "
                "reverse={} -> {} reverse_fraction={} -> {} limit={} status={} -> {}; read-only",
                kind, calls, t_state.phase_changes[kind], mask, object, track, f(before[5]),
                f(after[5]), f(before[6]), f(after[6]), f(before[7]), f(after[7]), f(before[8]),
                f(after[8]), static_cast<int32_t>(after[4]), before[3], after[3]);
}

}  // namespace

Native60StepScaling::Native60StepScaling(uint8_t* base) : base_(base) {
  const float s = tick_scale();
  if (s == 1.0f || !(s > 0.0f) || !std::isfinite(s)) return;
  counted_ = true;
  if (t_state.scaling_depth++ != 0) return;
  const float step = guest::load_f32(base, kGameStep);
  saved_ = std::bit_cast<uint32_t>(step);
  guest::store_f32(base, kGameStep, step / s);
  written_ = guest::load_u32(base, kGameStep);
  wrote_ = true;
}

Native60StepScaling::~Native60StepScaling() {
  if (!counted_) return;
  --t_state.scaling_depth;
  if (wrote_ && guest::load_u32(base_, kGameStep) == written_)
    guest::store_u32(base_, kGameStep, saved_);
}

Native60FractionalSample& FractionalSampleRequest() { return t_state.request; }
uint64_t FractionalSamples() { return t_state.fractional_samples; }

}  // namespace velra::native60

using namespace velra::native60;

// Track-curve sampler: r3 = key index, r4 = key count, f1 = the curve. A
// pending fractional request of this thread for this key answers the curve
// between the key and the next one; the body writes only its own stack
// scratch, so its second evaluation has no further effect.
PPC_FUNC(sub_82417810) {
  const Native60FractionalSample& q = t_state.request;
  const auto index = static_cast<uint32_t>(ctx.r3);
  const auto limit = static_cast<uint32_t>(ctx.r4);
  if (!(q.fraction > 0.0f) || index != q.index || limit != q.limit || !(index + 1 < limit)) {
    __imp__sub_82417810(ctx, base);
    return;
  }
  const float fraction = q.fraction;
  PPCContext ahead = ctx;
  ahead.r3 = index + 1;
  __imp__sub_82417810(ahead, base);
  const double next = ahead.f1;
  __imp__sub_82417810(ctx, base);
  const double native = ctx.f1;
  ctx.f1 = static_cast<double>(static_cast<float>(native + (next - native) * fraction));
  const uint64_t n = ++t_state.fractional_samples;
  if (n > 6 && n % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 fractional track sample: calls={} index={} fraction={} limit={} "
                "native={} next={} output={}; original track curve evaluated twice, no frame "
                "replay",
                n, index, fraction, limit, native, next, ctx.f1);
}

// Camera track update of a scene-timeline object: r3 = object, r4 = track.
PPC_FUNC(sub_82421CF8) {
  Native60WriterScope scope(base, kTrackUpdateName);
  const auto object = static_cast<uint32_t>(ctx.r3);
  const auto track = static_cast<uint32_t>(ctx.r4);

  size_t kind = 2;
  uint32_t selected = 0;
  if (camera_probes_on()) {
    const uint32_t current = Native60CurrentSceneSlot(base);
    if (current != 0) {
      if (track == current + kTrackA) kind = 0;
      if (track == current + kTrackB) kind = 1;
      if (kind != 2 && object == current) selected = current;
    }
  }
  const Native60CameraObjectRecord snapshot = Native60CameraObjectSnapshot(base, selected);
  std::array<uint32_t, 9> before{};
  if (selected != 0) {
    for (size_t i = 0; i < kTrackFields.size(); ++i) before[i] = u32(base, track + kTrackFields[i]);
  }

  const Native60FractionalSample saved = t_state.request;
  t_state.request = {};

  const float s = tick_scale();
  const bool slot_object = Native60IsCameraObject(base, object);
  const bool slot_track = slot_object && (track == object + kTrackA || track == object + kTrackB);
  const bool preview = selected != 0 && VELRA_FLAG(velra_native60_preview_motion_half) &&
                       u32(base, selected + kSceneSlotMode) == 3;
  if (s != 1.0f && slot_track) {
    arm(f32(base, track + kPhase), u32(base, track + kLimit));
  } else if (preview) {
    arm(std::bit_cast<float>(before[5]), before[4]);
  }

  const bool camera_track_call = s != 1.0f && slot_track;
  const float t = camera_track_call ? f32(base, track + kRemaining) : 0.0f;
  const float o = camera_track_call ? f32(base, track + kPhase) : 0.0f;

  if (slot_object) {
    Native60StepScaling scaling(base);
    __imp__sub_82421CF8(ctx, base);
  } else {
    if (VELRA_FLAG(velra_native60_counter_scan)) {
      std::lock_guard lock(g_users_mutex);
      if (g_non_camera_users.size() < kMaxNonCameraUsers &&
          g_non_camera_users.insert(object).second) {
        ORUN_LOG_INFO(CoreLog(),
                      "VELRA native60 track user (non-camera): object={:08X} track={:08X} "
                      "lr={:08X}",
                      object, track, static_cast<uint32_t>(ctx.lr));
      }
    }
    if (VELRA_FLAG(velra_native60_intro_bisect) == 6) {
      __imp__sub_82421CF8(ctx, base);
    } else {
      Native60StepScaling scaling(base);
      __imp__sub_82421CF8(ctx, base);
    }
  }

  if (camera_track_call) correct_authored_shot(base, object, track, t, o);
  if (slot_object) report_camera_shot(base, object, track);
  t_state.request = saved;
  if (selected != 0 && VELRA_FLAG(velra_native60_preview_motion_half) &&
      Native60IsCameraObject(base, selected) && u32(base, selected + kSceneSlotMode) == 3) {
    correct_preview(base, track, kind, before);
  }
  ReportNative60ObjectCamera(base, kTrackUpdateName, selected, snapshot, 16);
  if (selected != 0) report_motion_track(base, Native60CurrentSceneSlot(base), track, kind, before);
}
