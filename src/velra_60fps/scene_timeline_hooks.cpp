// The engines of the scene-timeline wrappers and their corrections: at 60
// updates a second the scene counters take their +1 steps on every other call
// and an object timeline that moved by one unit moves by half.
#include "scene_timeline_hooks.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "game_step.h"
#include "menu_timing.h"
#include "native60_common.h"
#include "orun/host_sync.h"
#include "scene_reports.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

namespace velra::native60 {

namespace {

// Wraps translated scene-timeline routines, slowing some of their steps to half rate and reporting
// what they changed. Each engine opens a writer scope under the routine's name, takes its
// snapshots, runs the body once, directly or through the helper chosen by the row's extra value,
// and then reports. The corrections let the body run in full and edit its result in guest memory
// afterwards, so a report made after them sees the corrected values. Counter alternation and most
// counts are per thread, while the timeline correction total is shared.
constexpr uint32_t kCounterArray = 0x839BC494;  // four 60-byte scene counter records
constexpr uint32_t kCounterRecordSize = 60;
constexpr uint32_t kCounterRecords = 4;
// Covers 56 of the record's 60 bytes; the last word is neither saved nor restored.
constexpr uint32_t kCountersPerRecord = 14;
constexpr uint32_t kObjectTimeline = 3540;  // f32 of a scene slot

struct ThreadState {
  // Up to eight records per thread: a record seen first advances, then every
  // other call holds.
  Native60CounterAlternationTable counter_table{};
  SceneCounterCounts counters;
  uint64_t timeline_calls = 0;
  uint64_t timeline_changes = 0;
};
thread_local ThreadState t_state;
// Shared by all threads, hence atomic, unlike the thread-local counts above.
std::atomic<uint64_t> g_timeline_corrections{0};

// Clears the shared total, but the alternation table and counts only of the calling thread.
void reset_state() {
  t_state = ThreadState{};
  g_timeline_corrections.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

// r3 = a scene counter record: on the calls that do not advance, a counter
// the body raised by exactly one gets its value back.
void counter_correction(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  // Copied before the body runs, since r3 also carries return values and may hold something else
  // afterwards.
  const auto record = static_cast<uint32_t>(ctx.r3);
  const uint32_t array = guest::load_u32(base, kCounterArray);
  bool eligible = false;
  if (VELRA_FLAG(velra_native60_scene_counters_half) && array != 0 && record >= array) {
    const uint32_t offset = record - array;
    // Accepts only the start of one of the four records, at offsets 0, 60, 120 and 180. Other
    // addresses must not reach the alternation table, whose room is limited.
    eligible = offset % kCounterRecordSize == 0 && offset / kCounterRecordSize < kCounterRecords;
  }
  const Native60Alternation call =
      eligible ? Native60CounterAlternation(t_state.counter_table, record) : Native60Alternation{};
  // An ineligible call keeps the default alternation; unless that is valid, the body runs with
  // nothing held or counted.
  const bool hold = call.valid && call.phase == 0;
  std::array<uint32_t, kCountersPerRecord> kept{};
  if (hold) {
    for (uint32_t i = 0; i < kCountersPerRecord; ++i)
      kept[i] = guest::load_u32(base, record + 4 * i);
  }
  body(ctx, base);
  if (!call.valid) return;
  uint64_t held = 0;
  if (hold) {
    for (uint32_t i = 0; i < kCountersPerRecord; ++i) {
      // Only an exact +1 is undone, so resets and jumps survive even on a holding call. From 10,
      // an advancing call leaves 11; the next raises it to 12 and gets 11 put back, a net +1 over
      // two calls. A change from 10 to 0 stays.
      if (guest::load_u32(base, record + 4 * i) != kept[i] + 1) continue;
      guest::store_u32(base, record + 4 * i, kept[i]);
      ++held;
    }
  }
  SceneCounterCounts& c = t_state.counters;
  ++c.calls;
  if (hold) ++c.held_calls;
  c.held_fields += held;
  if (c.calls > 8 && c.calls % 480 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 scene counter correction: calls={} held_calls={} held_fields={} "
                "record={:08X} advance_this_call={}; opt-in original function executed",
                c.calls, c.held_calls, c.held_fields, record, call.phase != 0);
}

// r3 = a scene slot: its object timeline, read-only.
void timeline_report(PPCContext& ctx, uint8_t* base, PPCFunc* body,
                     const CameraSourceSnapshot& entry) {
  // With the probe off the body must still run, as this helper is the only place that calls it for
  // this kind of row.
  if (!VELRA_FLAG(velra_time_source_probe)) {
    body(ctx, base);
    return;
  }
  const auto slot = static_cast<uint32_t>(ctx.r3);
  const uint32_t before = guest::load_u32(base, slot + kObjectTimeline);
  const uint32_t mode = guest::load_u32(base, slot + kSceneSlotMode);
  // Taken before the body along with the mode, so the report describes the slot as the routine
  // found it.
  const bool active = guest::load_u32(base, slot + kSceneSlotActive) != 0;
  body(ctx, base);
  if (!active) return;
  const uint32_t after = guest::load_u32(base, slot + kObjectTimeline);
  const uint64_t calls = ++t_state.timeline_calls;
  if (after != before) ++t_state.timeline_changes;
  if (calls > 8 && calls % 512 != 0) return;
  // Hashes the camera inputs again only for calls that are logged. The entry snapshot comes from
  // the wrapper and was taken before the body.
  const bool camera_changed = Native60CameraSourceSnapshot(base).first != entry.first;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 scene object timeline: calls={} changed={} object={:08X} "
                "mode={} before={} after={} camera_output_changed={}; read-only",
                calls, t_state.timeline_changes, slot, mode, std::bit_cast<float>(before),
                std::bit_cast<float>(after), camera_changed);
}

// r3 = a scene slot: a timeline that the body moved by one unit moves by half.
void timeline_correction(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  // Eligibility is settled once, before the body, so the value before and the correction after
  // belong to the same decision even if the body changes the slot's active word.
  const auto slot = static_cast<uint32_t>(ctx.r3);
  const bool eligible =
      VELRA_FLAG(velra_native60_scene_timeline_half) && Native60IsCameraObject(base, slot);
  const float b = eligible ? guest::load_f32(base, slot + kObjectTimeline) : 0.0f;
  body(ctx, base);
  if (!eligible) return;
  const float a = guest::load_f32(base, slot + kObjectTimeline);
  const float d = a - b;
  // Only a forward step of one unit, within 0.0002, is halved: 10.0 to 11.0 becomes 10.5. A seek
  // from 10.0 to 25.0, a step back or a step already at 0.5 stays as the body left it. The negated
  // comparison also rejects NaN.
  if (!std::isfinite(d) || !(std::fabs(d - 1.0f) <= 0.0002f) || !std::isfinite(a) ||
      !std::isfinite(b))
    return;
  const float c = b + 0.5f * d;
  if (!std::isfinite(c)) return;
  guest::store_f32(base, slot + kObjectTimeline, c);
  // fetch_add returns the old total, so adding 1 gives each correction its own number even when
  // threads overlap.
  const uint64_t n = g_timeline_corrections.fetch_add(1) + 1;
  if (n > 8 && n % 512 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 scene timeline correction: calls={} object={:08X} before={} "
                "native_after={} corrected_after={}; original update and later pose evaluation "
                "still run",
                n, slot, b, a, c);
}

}  // namespace

// The returned pointer stays valid after the lock is released: map nodes do not move when others
// are inserted, and no entry is erased.
const char* HookName(uint32_t address) {
  static orun::HostMutex mutex;
  static std::map<uint32_t, std::array<char, 13>> names;
  std::lock_guard lock(mutex);
  auto [it, fresh] = names.try_emplace(address);
  // Writes exactly 12 characters, "sub_" and eight hex digits; the 13th stays zero from the map's
  // value initialisation and ends the string.
  if (fresh) fmt::format_to_n(it->second.data(), 12, "sub_{:08X}", address);
  return it->second.data();
}

// The input snapshot and the scene index must both be read before the switch, because each of its
// branches runs the body. An extra value without a case of its own just runs the body.
void scene_camera_column(PPCContext& ctx, uint8_t* base, const SceneCameraColumnRow& row,
                         PPCFunc* body) {
  const char* name = HookName(row.routine);
  Native60WriterScope scope(base, name);
  const CameraSourceSnapshot snapshot = Native60CameraSourceSnapshot(base);
  const int32_t index = SceneIndex(base);
  switch (static_cast<SceneWrapperExtra>(row.extra)) {
    case SceneWrapperExtra::kCounterCorrection: counter_correction(ctx, base, body); break;
    case SceneWrapperExtra::kTimelineReport: timeline_report(ctx, base, body, snapshot); break;
    default: body(ctx, base); break;
  }
  if (row.index_check != 0) Native60SceneIndexCheck(base, name, index);
  ReportNative60Camera(base, name, snapshot, static_cast<uint32_t>(row.column));
}

void scene_object_camera(PPCContext& ctx, uint8_t* base, const SceneObjectCameraRow& row,
                         PPCFunc* body) {
  const char* name = HookName(row.routine);
  Native60WriterScope scope(base, name);
  const uint32_t selected = Native60SelectedCameraObject(base);
  // A routine working on a slot other than the current one gets object 0, so nothing is
  // snapshotted or reported for it. The timeline correction does its own slot check and can still
  // apply.
  const uint32_t object = selected != 0 && selected == static_cast<uint32_t>(ctx.r3) ? selected : 0;
  const Native60CameraObjectRecord snapshot = Native60CameraObjectSnapshot(base, object);
  if (static_cast<SceneWrapperExtra>(row.extra) == SceneWrapperExtra::kTimelineCorrection) {
    timeline_correction(ctx, base, body);
  } else {
    body(ctx, base);
  }
  // Runs after the correction, so a timeline moved from 10.0 to 11.0 and corrected is reported as
  // ending at 10.5.
  ReportNative60ObjectCamera(base, name, object, snapshot, static_cast<uint32_t>(row.column));
}

uint64_t SceneTimelineCorrections() { return g_timeline_corrections.load(); }
SceneCounterCounts SceneCounterCountsOfThisThread() { return t_state.counters; }

}  // namespace velra::native60
