// The camera state report: samples and state lines of the selected camera
// object.
#include "camera_state.h"

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kSlotIndex = 0x839BC4B8;
constexpr uint32_t kSlotArray = 0x839BC490;
// The distance in bytes between neighbouring slots: slot 2 starts 8288 bytes into the array.
constexpr uint32_t kSlotBytes = 4144;
constexpr uint32_t kSlots = 8;
constexpr uint32_t kCameraPosition = 0x839BC200;
constexpr uint32_t kGameStepFloat = 0x833B84CC;
constexpr uint64_t kMaxStateLines = 400;
constexpr double kSampleSeconds = 0.5;

// The all-ones start values are meant to match no real reading, so the first update counts as a
// change and writes a state line.
struct State {
  bool started = false;
  int64_t start_ns = 0;
  uint64_t updates = 0;
  double next_sample = 0.0;
  uint32_t index = ~0u;
  uint32_t mode = ~0u;
  uint32_t objects = ~0u;
  uint64_t state_lines = 0;
};
// Plain data without a lock, so the report relies on its calls not overlapping.
State g;

void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

double Seconds() { return static_cast<double>(seam::SteadyNanoseconds() - g.start_ns) / 1e9; }

}  // namespace

void ReportNative60CameraState(const uint8_t* base) {
  if (!VELRA_FLAG(velra_engine_60fps)) return;
  const uint32_t index = guest::load_u32(base, kSlotIndex);
  const uint32_t objects = guest::load_u32(base, kSlotArray);
  // An index of 8 or more, or a null array, gives object 0. Mode and gate then read as 0 and no
  // sample is taken, but the state line can still report the bad index.
  const uint32_t object = index < kSlots && objects != 0 ? objects + kSlotBytes * index : 0;
  const uint32_t mode = object != 0 ? guest::load_u32(base, object + 3580) : 0;
  const float gate = object != 0 ? guest::load_f32(base, object + 1940) : 0.0f;
  // Time zero is the first update with the flag on, and it must be set before Seconds() is used.
  if (!g.started) {
    g.started = true;
    g.start_ns = seam::SteadyNanoseconds();
  }
  ++g.updates;
  const double t = Seconds();
  if (object != 0 && t >= g.next_sample) {
    // Counted from the sample just taken, not from a fixed grid: one at 0.62 s puts the next at
    // 1.12 s or later, so a long stall is followed by one sample, not a burst.
    g.next_sample = t + kSampleSeconds;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 camera sample: t={:.3f}s update={} mode={} gate={} timer={} "
                  "trackA={}/{} trackB={}/{} cam=({:.3f},{:.3f},{:.3f})",
                  t, g.updates, mode, gate, guest::load_f32(base, object + 1944),
                  guest::load_f32(base, object + 960), guest::load_f32(base, object + 968),
                  guest::load_f32(base, object + 1152), guest::load_f32(base, object + 1160),
                  guest::load_f32(base, kCameraPosition),
                  guest::load_f32(base, kCameraPosition + 4),
                  guest::load_f32(base, kCameraPosition + 8));
  }
  // The gate is logged but not compared, so a change in it alone writes no line.
  if (index == g.index && mode == g.mode && objects == g.objects) return;
  g.index = index;
  g.mode = mode;
  g.objects = objects;
  // The new values are stored before this limit is tested. Past 400 lines changes are still
  // tracked, only silently; the samples above have no such limit.
  if (++g.state_lines > kMaxStateLines) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 camera state: t={:.3f}s update={} index={} objects={:08X} "
                "mode={} gate={} step={}",
                Seconds(), g.updates, index, objects, mode, gate,
                guest::load_f32(base, kGameStepFloat));
}

}  // namespace velra::native60
