// The snapshot-and-report pairs of the script-fiber slots, the camera
// publication inputs and the selected scene camera object.
#include "scene_reports.h"

#include <bit>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

// Finds out what a translated call changed by comparing guest memory before and after it. A hook
// takes the snapshot, runs the body and hands the snapshot to the matching report, which reads the
// same addresses again, adds to thread-local counts and logs only some of the calls. Matrix-sized
// blocks are kept as hashes, so a report can tell that one changed but not how; single words are
// kept as raw bits and logged as floats or integers. The slot lookups supply the object address,
// where 0 means no object and turns the object snapshot and report into no-ops.
constexpr uint32_t kTaskSlots = 0x834A3258;
constexpr uint32_t kTaskSlotSize = 28;
constexpr uint32_t kCameraInputFirst = 0x839BC1D0;
constexpr uint32_t kCameraInputSecond = 0x839BC210;
// This is 0x30 bytes into the first input, so the word is also part of the block hashed as the
// first input.
constexpr uint32_t kCameraInputPosition = 0x839BC200;
constexpr uint32_t kCameraColumns = 9;
constexpr uint32_t kObjectColumns = 17;  // 11 to 16: the camera-object observers

// Offsets in a scene camera object of the hashed blocks and the words, in
// the record's order.
constexpr std::array<uint32_t, 7> kObjectBlocks = {512, 576, 0, 192, 704, 448, 2736};
// Positions matter here and in the block list: the report picks its log labels by index, so
// reordering a list alone would put values under the wrong label. Word 0, at 3540, is the float
// that timeline_correction rewrites.
constexpr std::array<uint32_t, 5> kObjectWords = {3540, 240, 244, 3564, 3568};

// Kept per thread, so counting needs no lock and a logged total covers only the thread that logs
// it.
struct ThreadCounts {
  SchedulerCounts scheduler;
  std::array<CameraSourceCounts, kCameraColumns> camera{};
  std::array<uint64_t, kObjectColumns> object{};
};
thread_local ThreadCounts t_counts;

// Clears the counts of the thread that runs it; other threads keep theirs.
void reset_state() { t_counts = ThreadCounts{}; }
const seam::ResetRegistration g_reset{&reset_state};

float as_float(uint32_t bits) { return std::bit_cast<float>(bits); }

// The correction flags count as probes too, because the mode-3 gate hook finds its slot through
// Native60SelectedCameraObject and would correct nothing if that returned 0.
bool any_camera_probe() {
  return VELRA_FLAG(velra_time_source_probe) || VELRA_FLAG(velra_native60_scene_timeline_half) ||
         VELRA_FLAG(velra_native60_mode3_gate_half) ||
         VELRA_FLAG(velra_native60_preview_motion_half);
}

}  // namespace

// The multiplier is odd, so each step is reversible modulo 2^64: a change confined to one word
// always gives a different hash. Changes in several words could in principle cancel out.
uint64_t HashBlock64(const uint8_t* base, uint32_t address) {
  uint64_t h = 0x14650FB0739D0383ull;
  for (uint32_t i = 0; i < 16; ++i)
    h = (h ^ guest::load_u32(base, address + 4 * i)) * 0x100000001B3ull;
  return h;
}

// Word 0 of a slot holds its flags and word 1 its signed wait count.
SchedulerSnapshot Native60SchedulerSnapshot(const uint8_t* base) {
  SchedulerSnapshot s;
  if (!VELRA_FLAG(velra_time_source_probe)) return s;
  for (uint32_t i = 0; i < 24; ++i) {
    s.flags[i] = guest::load_u32(base, kTaskSlots + kTaskSlotSize * i);
    s.waits[i] = static_cast<int32_t>(guest::load_u32(base, kTaskSlots + kTaskSlotSize * i + 4));
  }
  return s;
}

// Slots are sorted by their state before the body; only the wait count is read again. A slot that
// the body itself activates is therefore not counted in this call.
void ReportNative60Scheduler(const uint8_t* base, const SchedulerSnapshot& before) {
  if (!VELRA_FLAG(velra_time_source_probe)) return;
  uint64_t active = 0, waiting = 0, ready = 0, decrements = 0, resumes = 0;
  for (uint32_t i = 0; i < 24; ++i) {
    // Bit 0 must be set and bit 1 clear: flags of 1 or 5 pass, 0 and 3 do not. The zero flags of
    // an empty snapshot skip every slot.
    if ((before.flags[i] & 3) != 1) continue;
    ++active;
    const int32_t b = before.waits[i];
    if (b > 0) {
      ++waiting;
    } else {
      ++ready;
    }
    const auto c = static_cast<int32_t>(guest::load_u32(base, kTaskSlots + kTaskSlotSize * i + 4));
    // The two tests overlap: a wait going from 1 to 0 counts as a decrement and a resume, 5 to 4
    // only as a decrement, and 5 to 0 only as a resume.
    if (b > 0 && c == b - 1) ++decrements;
    if (b > 0 && c == 0) ++resumes;
  }
  SchedulerCounts& t = t_counts.scheduler;
  t.decrements += decrements;
  t.resumes += resumes;
  if (active != 0) ++t.active_calls;
  const uint64_t calls_before = t.calls++;
  // Logs the first call and then each 120th; the totals above are updated on the silent calls as
  // well.
  if (calls_before != 0 && t.calls % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 scheduler: calls={} active={} waiting={} ready={} "
                "decrements_total={} resumes_total={} active_calls={}; 24-slot fiber table, "
                "read-only",
                t.calls, active, waiting, ready, t.decrements, t.resumes, t.active_calls);
}

CameraSourceSnapshot Native60CameraSourceSnapshot(const uint8_t* base) {
  CameraSourceSnapshot s;
  if (!VELRA_FLAG(velra_time_source_probe)) return s;
  s.first = HashBlock64(base, kCameraInputFirst);
  s.second = HashBlock64(base, kCameraInputSecond);
  s.first_position = guest::load_u32(base, kCameraInputPosition);
  return s;
}

// The column selects the counter set and the name is only printed, so hooks that share a column
// add to the same counts. A negative column cast to unsigned is out of range and ignored.
void ReportNative60Camera(const uint8_t* base, const char* name, const CameraSourceSnapshot& before,
                          uint32_t column) {
  if (!VELRA_FLAG(velra_time_source_probe) || column >= kCameraColumns) return;
  const CameraSourceSnapshot now = Native60CameraSourceSnapshot(base);
  CameraSourceCounts& c = t_counts.camera[column];
  const uint64_t calls_before = c.calls++;
  if (now.first != before.first) ++c.first_changes;
  if (now.second != before.second) ++c.second_changes;
  if (calls_before != 0 && c.calls % 120 != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 camera source: boundary={} calls={} first_changes={} "
                "second_changes={} first_pos_before={} first_pos_after={}; two 64-byte inputs "
                "to 82740E08",
                name, c.calls, c.first_changes, c.second_changes, as_float(before.first_position),
                as_float(now.first_position));
}

// The index is unsigned, so a stored -1 fails the range test as well. Index 2 gives array + 8288.
uint32_t Native60CurrentSceneSlot(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kSceneSlotIndex);
  const uint32_t array = guest::load_u32(base, kSceneSlotArray);
  if (index >= kSceneSlotCount || array == 0) return 0;
  return array + kSceneSlotSize * index;
}

uint32_t Native60SelectedCameraObject(const uint8_t* base) {
  return any_camera_probe() ? Native60CurrentSceneSlot(base) : 0;
}

// The lower-bound test must come before the subtraction, which would otherwise wrap to a large
// offset.
bool Native60IsCameraObject(const uint8_t* base, uint32_t address) {
  const uint32_t array = guest::load_u32(base, kSceneSlotArray);
  if (address == 0 || array == 0 || address < array) return false;
  const uint32_t offset = address - array;
  // Valid offsets are 0, 4144, 8288 and so on up to 29008. An address inside a slot leaves a
  // remainder, and 33152 is past the last slot. The active word is read only after this test
  // passes.
  if (offset > kSceneSlotCount * kSceneSlotSize - 1 || offset % kSceneSlotSize != 0) return false;
  return guest::load_u32(base, address + kSceneSlotActive) != 0;
}

// Checks no flag itself; callers pass 0 to skip the work, which also keeps the reads away from the
// lowest guest addresses.
Native60CameraObjectRecord Native60CameraObjectSnapshot(const uint8_t* base, uint32_t object) {
  Native60CameraObjectRecord r;
  if (object == 0) return r;
  for (size_t i = 0; i < kObjectBlocks.size(); ++i)
    r.hashes[i] = HashBlock64(base, object + kObjectBlocks[i]);
  for (size_t i = 0; i < kObjectWords.size(); ++i)
    r.words[i] = guest::load_u32(base, object + kObjectWords[i]);
  return r;
}

void ReportNative60ObjectCamera(const uint8_t* base, const char* name, uint32_t object,
                                const Native60CameraObjectRecord& before, uint32_t column) {
  if (object == 0 || column >= kObjectColumns) return;
  const Native60CameraObjectRecord now = Native60CameraObjectSnapshot(base, object);
  // Compares hashes and raw word bits, so a float going from 0.0 to -0.0 counts as a change and an
  // identical NaN does not. Unchanged calls are not counted.
  if (now == before) return;
  const uint64_t changes = ++t_counts.object[column];
  // Logs changes 1 to 4 and then each 120th change, not each 120th call.
  if (changes > 4 && changes % 120 != 0) return;
  const auto changed = [&](size_t i) { return now.hashes[i] != before.hashes[i]; };
  const auto word = [](const Native60CameraObjectRecord& r, size_t i) {
    return as_float(r.words[i]);
  };
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 selected camera object: boundary={} changes={} object={:08X} "
                "matrix_a_changed={} matrix_b_changed={} source_changed={} "
                "evaluated_changed={} auxiliary_changed={} basis_changed={} target_changed={} "
                "timeline_before={} timeline_after={} motion_a_before={} motion_a_after={} "
                "motion_b_before={} motion_b_after={} blend_a_before={} blend_a_after={} "
                "blend_b_before={} blend_b_after={}; read-only",
                name, changes, object, changed(0), changed(1), changed(2), changed(3), changed(4),
                changed(5), changed(6), word(before, 0), word(now, 0), word(before, 1),
                word(now, 1), word(before, 2), word(now, 2), word(before, 3), word(now, 3),
                word(before, 4), word(now, 4));
}

// An out-of-range column reads as 0 here and as empty counts below, instead of indexing past the
// array.
uint64_t ObjectCameraChanges(uint32_t column) {
  return column < kObjectColumns ? t_counts.object[column] : 0;
}
CameraSourceCounts CameraSourceCountsOf(uint32_t column) {
  return column < kCameraColumns ? t_counts.camera[column] : CameraSourceCounts{};
}
SchedulerCounts SchedulerCountsOfThisThread() { return t_counts.scheduler; }

}  // namespace velra::native60
