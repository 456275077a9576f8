// The camera recurrence and camera inputs hooks.
#include "camera_object_hooks.h"

#include <array>
#include <bit>

#include "native60_common.h"
#include "scene_reports.h"
#include "scene_timeline_hooks.h"
#include "seam.h"
#include "velra_pch.h"
#include "write_attribution.h"

// A report under a hook's guest function name.
#define VELRA_CAMERA_LOG(function, ...)                                                    \
  do {                                                                                     \
    ::spdlog::logger* camera_log_ = ::velra::native60::CoreLog();                          \
    if (::orun::detail::ShouldLog(camera_log_, ::spdlog::level::info)) {                   \
      ::orun::detail::Log(camera_log_, ::spdlog::source_loc{__FILE__, __LINE__, function}, \
                          ::spdlog::level::info, __VA_ARGS__);                             \
    }                                                                                      \
  } while (0)

namespace velra::native60 {

namespace {

// Byte offsets from the start of the camera object, not word counts: each block of 16 words takes
// 64 bytes, so the evaluated block covers bytes 192 to 255 and the auxiliary block bytes 704 to
// 767.
constexpr uint32_t kEvaluatedWords = 192;  // 16 words
constexpr uint32_t kAuxiliaryWords = 704;  // 16 words
// Record indices: hashes source, evaluated, auxiliary; words motion A and B,
// blend A and B.
constexpr size_t kSourceHash = 2, kEvaluatedHash = 3, kAuxiliaryHash = 4;
constexpr size_t kFirstMotionWord = 1, kLastMotionWord = 4;

using Words = std::array<uint32_t, 16>;

// Counts only calls that worked on the selected camera object; changed_calls is the part of them
// whose body altered at least one evaluated word.
struct RecurrenceState {
  uint64_t calls = 0;
  uint64_t changed_calls = 0;
};

// The baseline for the next camera inputs call. The previous_* values are taken on entry, before
// the body runs, so a comparison spans entry to entry and also includes what the earlier call's
// own body wrote.
struct Native60CameraInputState {
  uint32_t previous_object = 0;
  Words previous_evaluated{};
  Words previous_auxiliary{};
  Native60CameraObjectRecord previous_record{};
  uint64_t calls = 0;
  uint64_t source_changes = 0;
  uint64_t evaluated_changes = 0;
  uint64_t auxiliary_changes = 0;
  uint64_t motion_changes = 0;
  uint32_t evaluated_mask = 0;
  uint32_t auxiliary_mask = 0;
};

// Kept per thread, so the hooks need no locks, and a call is compared only with an earlier one on
// the same thread. The logged totals are per thread for the same reason.
thread_local RecurrenceState t_recurrence;
thread_local Native60CameraInputState t_inputs;

void reset_state() {
  t_recurrence = RecurrenceState{};
  t_inputs = Native60CameraInputState{};
}
const seam::ResetRegistration g_reset{&reset_state};

Words read_words(const uint8_t* base, uint32_t address) {
  Words w{};
  for (uint32_t i = 0; i < 16; ++i) w[i] = guest::load_u32(base, address + 4 * i);
  return w;
}

// Bit i of the result stands for word i, so words 0 and 5 differing give 0x0021. Raw bits are
// compared, not floats: 0.0 and -0.0 count as different, while two NaNs with equal bits count as
// equal.
uint32_t differing(const Words& a, const Words& b) {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < 16; ++i) {
    if (a[i] != b[i]) mask |= 1u << i;
  }
  return mask;
}

// The selected camera object when the call works on it (r3), else 0.
uint32_t observed_object(const uint8_t* base, const PPCContext& ctx) {
  // Zero means there is no selected object, and it must never match a zero r3; callers take 0 as
  // "do not observe". Only the low 32 bits of r3 form the guest address.
  const uint32_t selected = Native60SelectedCameraObject(base);
  return selected != 0 && selected == static_cast<uint32_t>(ctx.r3) ? selected : 0;
}

}  // namespace

void CameraRecurrenceHook(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const char* name = HookName(0x8241C360);
  Native60WriterScope scope(base, name);
  // The object, its snapshot and the old words must all be taken before the body, which is free to
  // overwrite r3 and the object's memory. The same address is then used afterwards, whatever the
  // registers hold by that time.
  const uint32_t object = observed_object(base, ctx);
  const Native60CameraObjectRecord record = Native60CameraObjectSnapshot(base, object);
  const Words before = object != 0 ? read_words(base, object + kEvaluatedWords) : Words{};
  body(ctx, base);
  // Runs before the early return, so the report is also called with object 0 when the call was on
  // some other object.
  ReportNative60ObjectCamera(base, name, object, record, 11);
  if (object == 0) return;
  const Words after = read_words(base, object + kEvaluatedWords);
  const uint32_t mask = differing(before, after);
  // The lowest changed word: mask 0x0030 gives 4. With no change it is 16, one past the last word,
  // and the tests below then log zeros instead of indexing out of the array.
  const int first = mask != 0 ? std::countr_zero(mask) : 16;
  const uint32_t first_before = first < 16 ? before[first] : 0;
  const uint32_t first_after = first < 16 ? after[first] : 0;
  RecurrenceState& s = t_recurrence;
  ++s.calls;
  if (mask != 0) ++s.changed_calls;
  // Logs the first eight observed calls, then every 60th: 1 to 8, 60, 120 and so on. The counters
  // above have already been updated, so skipped calls still show in the totals.
  if (s.calls >= 9 && s.calls % 60 != 0) return;
  VELRA_CAMERA_LOG("sub_8241C360",
                   "VELRA native60 camera recurrence: calls={} changed_calls={} object={:08X} "
                   "changed_mask={:04X} first_word={} first_before={} first_after={}; read-only",
                   s.calls, s.changed_calls, object, mask, first,
                   std::bit_cast<float>(first_before), std::bit_cast<float>(first_after));
}

void CameraInputsHook(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const char* name = HookName(0x8241AF08);
  Native60WriterScope scope(base, name);
  const uint32_t object = observed_object(base, ctx);
  const Native60CameraObjectRecord record = Native60CameraObjectSnapshot(base, object);
  Native60CameraInputState& s = t_inputs;
  Words evaluated{}, auxiliary{};
  uint32_t evaluated_cross = 0, auxiliary_cross = 0;
  // Words of two different objects are not comparable, so after a switch this call only sets a new
  // baseline. Calls with no observed object return before the baseline is touched: the sequence A,
  // none, A still compares the two A calls.
  const bool same = object != 0 && object == s.previous_object;
  if (object != 0) {
    // Read before the body, so that this call's own writes do not show in the masks it logs.
    evaluated = read_words(base, object + kEvaluatedWords);
    auxiliary = read_words(base, object + kAuxiliaryWords);
    if (same) {
      evaluated_cross = differing(evaluated, s.previous_evaluated);
      auxiliary_cross = differing(auxiliary, s.previous_auxiliary);
    }
  }
  body(ctx, base);
  ReportNative60ObjectCamera(base, name, object, record, 12);
  if (object == 0) return;
  ++s.calls;
  if (same) {
    // Both records are entry snapshots. The hash counters tell how often a whole block changed,
    // while the cross masks tell which of its words did.
    const Native60CameraObjectRecord& was = s.previous_record;
    if (record.hashes[kSourceHash] != was.hashes[kSourceHash]) ++s.source_changes;
    if (record.hashes[kEvaluatedHash] != was.hashes[kEvaluatedHash]) ++s.evaluated_changes;
    if (record.hashes[kAuxiliaryHash] != was.hashes[kAuxiliaryHash]) ++s.auxiliary_changes;
    // The break makes this count calls, not words: a call that finds three motion or blend words
    // changed adds 1.
    for (size_t i = kFirstMotionWord; i <= kLastMotionWord; ++i) {
      if (record.words[i] != was.words[i]) {
        ++s.motion_changes;
        break;
      }
    }
    // Accumulates every word seen to change so far: cross masks 0x0001 and then 0x0008 leave
    // 0x0009. The bits stay set until the state is reset.
    s.evaluated_mask |= evaluated_cross;
    s.auxiliary_mask |= auxiliary_cross;
  }
  if (s.calls < 9 || s.calls % 120 == 0) {
    VELRA_CAMERA_LOG(
        "sub_8241AF08",
        "VELRA native60 camera inputs: calls={} object={:08X} evaluated_cross_mask={:04X} "
        "auxiliary_cross_mask={:04X} cumulative_source_changes={} evaluated_changes={} "
        "auxiliary_changes={} motion_changes={} evaluated_words={:04X} auxiliary_words={:04X} "
        "source_hash={:016X} evaluated_hash={:016X} auxiliary_hash={:016X}; read-only",
        s.calls, object, evaluated_cross, auxiliary_cross, s.source_changes, s.evaluated_changes,
        s.auxiliary_changes, s.motion_changes, s.evaluated_mask, s.auxiliary_mask,
        record.hashes[kSourceHash], record.hashes[kEvaluatedHash], record.hashes[kAuxiliaryHash]);
  }
  // The baseline moves only after all comparisons, since `was` above refers to previous_record
  // itself. It moves on unlogged calls too, so each comparison covers one interval between calls,
  // not the whole gap between two log lines.
  s.previous_object = object;
  s.previous_record = record;
  s.previous_evaluated = evaluated;
  s.previous_auxiliary = auxiliary;
}

}  // namespace velra::native60

// Scene-timeline camera recurrence: which evaluated words of the selected
// camera object each call changes.
PPC_FUNC(sub_8241C360) { velra::native60::CameraRecurrenceHook(ctx, base, __imp__sub_8241C360); }

// Scene-timeline camera inputs: what changed in the selected camera object
// between two calls on it.
PPC_FUNC(sub_8241AF08) { velra::native60::CameraInputsHook(ctx, base, __imp__sub_8241AF08); }
