// Half-step corrections of scene clocks at a 60 Hz loop: the pose camera
// blends its output half way towards the next pose frame while pose records
// lag behind their phase, the mode-3 scene gate counts down by half steps,
// and the phase fields of three location scenes advance by half a tick unit.
#include "scene_clocks.h"

#include <array>
#include <bit>
#include <cmath>

#include <fmt/format.h>

#include "native60_common.h"
#include "phase_correction.h"
#include "scene_reports.h"
#include "scene_tracks.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

namespace velra::native60 {

namespace {

constexpr char kPoseName[] = "sub_82430628";
constexpr char kGateName[] = "sub_82424558";

// Pose records: phase (f32), frame index (s32), frame count (u16).
constexpr uint32_t kPoseRecords = 0x834271A0;
constexpr uint32_t kPoseRecordSize = 288;
constexpr uint32_t kPoseRecordCount = 16;
constexpr uint32_t kPosePhase = 76;
constexpr uint32_t kPoseFrame = 80;
constexpr uint32_t kPoseFrameCount = 112;
constexpr uint32_t kMaxPoseFrames = 5000;
// The pose camera's output: 24 floats from +32 and 12 floats from +256.
constexpr uint32_t kOutputA = 32, kOutputACount = 24;
constexpr uint32_t kOutputB = 256, kOutputBCount = 12;
constexpr uint32_t kOutputCount = kOutputACount + kOutputBCount;

// Scene slot clock of mode 3.
constexpr uint32_t kGate = 1940;   // f32
constexpr uint32_t kTimer = 1944;  // f32

struct Pose {
  uint64_t half_frames = 0;
  uint64_t trace_n = 0;
  uint64_t trace_frame = 0;
};
Pose g_pose;

struct ThreadCounts {
  uint64_t gate_corrections = 0;
  uint64_t clock_calls = 0;
  uint64_t decrements = 0;
  uint64_t source_changes = 0;
};
thread_local ThreadCounts t_counts;

void reset_state() {
  g_pose = Pose{};
  t_counts = ThreadCounts{};
}
const seam::ResetRegistration g_reset{&reset_state};

uint32_t output_address(uint32_t camera, uint32_t i) {
  return i < kOutputACount ? camera + kOutputA + 4 * i
                           : camera + kOutputB + 4 * (i - kOutputACount);
}

// A record lags when its phase has reached the next frame (rounded, within a
// quarter frame) while its frame index has not.
bool lags(const uint8_t* base, uint32_t record) {
  const uint32_t count = guest::load_u16(base, record + kPoseFrameCount);
  const float p = guest::load_f32(base, record + kPosePhase);
  const auto i = static_cast<int32_t>(guest::load_u32(base, record + kPoseFrame));
  if (count < 1 || count > kMaxPoseFrames || !std::isfinite(p) || i < 0) return false;
  if (!(static_cast<int64_t>(i) + 1 < count)) return false;
  const float rounded = std::trunc(p + std::copysign(0.49999997f, p));
  return std::fabs(p - rounded) <= 0.25f && rounded - 1.0f == static_cast<float>(i);
}

void add_to_frames(uint8_t* base, const std::array<uint32_t, kPoseRecordCount>& records, uint32_t n,
                   int32_t delta) {
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t a = records[k] + kPoseFrame;
    guest::store_u32(base, a, guest::load_u32(base, a) + static_cast<uint32_t>(delta));
  }
}

}  // namespace

void phase_field_hook(PPCContext& ctx, uint8_t* base, const PhaseFieldRow& row, PPCFunc* body) {
  if (!VELRA_FLAG(velra_native60_phase_half)) {
    body(ctx, base);
    return;
  }
  const std::array<uint32_t, 3> fields = {row.first, row.second, row.third};
  std::array<float, 3> before{};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] != 0) before[i] = guest::load_f32(base, fields[i]);
  }
  body(ctx, base);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] == 0) continue;
    std::array<char, 16> label{};
    if (row.lettered != 0) {
      fmt::format_to_n(label.data(), label.size() - 1, "{:08X}.{}", row.routine,
                       static_cast<char>('a' + i));
    } else {
      fmt::format_to_n(label.data(), label.size() - 1, "{:08X}", row.routine);
    }
    CorrectNative60PhaseField(base, label.data(), fields[i], before[i]);
  }
}

uint64_t Mode3GateCorrections() { return t_counts.gate_corrections; }
uint64_t PoseHalfFrameCalls() { return g_pose.half_frames; }

}  // namespace velra::native60

using namespace velra::native60;

// Pose camera of camera object r3. At tick scale 0.5, while pose records
// have reached their next frame by phase but not by index, the camera is also
// evaluated one frame ahead (on a copy of the context) and each output float
// is blended half way towards that look-ahead.
PPC_FUNC(sub_82430628) {
  Native60WriterScope scope(base, kPoseName);
  const auto camera = static_cast<uint32_t>(ctx.r3);
  const bool active = TickScaleIsHalf() && camera >= 0x40000000;
  std::array<uint32_t, kPoseRecordCount> lagging{};
  uint32_t lagging_count = 0;
  if (active) {
    for (uint32_t k = 0; k < kPoseRecordCount; ++k) {
      const uint32_t record = kPoseRecords + kPoseRecordSize * k;
      if (lags(base, record)) lagging[lagging_count++] = record;
    }
  }
  std::array<uint32_t, kOutputCount> ahead{};
  if (lagging_count != 0) {
    add_to_frames(base, lagging, lagging_count, 1);
    PPCContext copy = ctx;
    __imp__sub_82430628(copy, base);
    add_to_frames(base, lagging, lagging_count, -1);
    for (uint32_t i = 0; i < kOutputCount; ++i)
      ahead[i] = guest::load_u32(base, output_address(camera, i));
  }
  __imp__sub_82430628(ctx, base);
  uint32_t blended = 0;
  if (lagging_count != 0) {
    for (uint32_t i = 0; i < kOutputCount; ++i) {
      const uint32_t a = output_address(camera, i);
      const float now = guest::load_f32(base, a);
      const float next = std::bit_cast<float>(ahead[i]);
      if (!std::isfinite(now) || !std::isfinite(next) || now == next) continue;
      if (!(std::fabs(now - next) <= 1.0f)) continue;
      guest::store_f32(base, a, (now + next) * 0.5f);
      ++blended;
    }
    const uint64_t n = ++g_pose.half_frames;
    if (n < 5 || n % 600 == 0) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 pose camera half frame: calls={} records={} "
                    "blended_fields={}",
                    n, lagging_count, blended);
    }
  }
  if (VELRA_FLAG(velra_native60_counter_scan)) {
    const uint64_t frame = EngineFrame();
    if (frame > g_pose.trace_frame + 30) g_pose.trace_n = 0;
    g_pose.trace_frame = frame;
    const uint64_t old = g_pose.trace_n++;
    if (old < 80 && camera >= 0x40000000) {
      const auto f = [&](uint32_t offset) { return guest::load_f32(base, camera + offset); };
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 pose camera trace: n={} engine_frame={} lagging={} "
                    "blended={} c32=({:.4f},{:.4f}) c96=({:.4f},{:.4f})",
                    g_pose.trace_n, frame, lagging_count, blended, f(32), f(36), f(96), f(100));
    }
  }
}

// Scene-timeline player update of a slot in mode 3 (r3 = slot): runs with the
// game step adjusted to the tick scale, and halves a one-unit count-down of
// the current slot's gate while velra_native60_mode3_gate_half is on.
PPC_FUNC(sub_82424558) {
  Native60WriterScope scope(base, kGateName);
  const uint32_t current = Native60SelectedCameraObject(base);
  const uint32_t o = current != 0 && current == static_cast<uint32_t>(ctx.r3) ? current : 0;
  const Native60CameraObjectRecord first = Native60CameraObjectSnapshot(base, o);
  const float timer_before = o != 0 ? guest::load_f32(base, o + kTimer) : 0.0f;
  const float gate_before = o != 0 ? guest::load_f32(base, o + kGate) : 0.0f;
  {
    Native60StepScaling scaling(base);
    __imp__sub_82424558(ctx, base);
  }
  if (o == 0) return;
  const Native60CameraObjectRecord second = Native60CameraObjectSnapshot(base, o);
  const float timer_after = guest::load_f32(base, o + kTimer);
  float gate_after = guest::load_f32(base, o + kGate);
  ThreadCounts& t = t_counts;
  if (VELRA_FLAG(velra_native60_mode3_gate_half) && Native60IsCameraObject(base, o) &&
      guest::load_u32(base, o + kSceneSlotMode) == 3) {
    const float dg = gate_after - gate_before;
    const float corrected = gate_before + dg * 0.5f;
    if (std::isfinite(dg) && std::fabs(dg + 1.0f) <= 0.0002f && std::isfinite(gate_before) &&
        std::isfinite(gate_after) && std::isfinite(corrected)) {
      const float native = gate_after;
      guest::store_f32(base, o + kGate, corrected);
      gate_after = corrected;
      const uint64_t n = ++t.gate_corrections;
      if (n < 9 || n % 120 == 0) {
        ORUN_LOG_INFO(CoreLog(),
                      "VELRA native60 mode3 gate correction: calls={} object={:08X} before={} "
                      "native_after={} corrected_after={}; original scene update still executed",
                      n, o, gate_before, native, corrected);
      }
    }
  }
  const uint64_t calls = ++t.clock_calls;
  if (timer_before > timer_after) ++t.decrements;
  if (first.hashes[2] != second.hashes[2]) ++t.source_changes;
  if (calls >= 9 && calls % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 mode3 clock: calls={} decrements={} source_changes={} "
                "object={:08X} timer_before={} timer_after={} gate_before={} gate_after={}; "
                "read-only",
                calls, t.decrements, t.source_changes, o, timer_before, timer_after, gate_before,
                gate_after);
}
