// The capture frame of the render-queue probe and its report: the main
// thread's transform history is opened before the frame body and compared
// with the previous frame after it; every 120th probed frame the summary,
// the deformation and ownership counters and the three capture stores
// (copied under their locks, never cleared) go to the log.
#include "capture_report.h"

#include "capture_stores.h"
#include "d3d_device_hooks.h"
#include "native60_common.h"
#include "orun/thread_owned.h"
#include "seam.h"
#include "velra_pch.h"
#include "verification_probes.h"

namespace velra::native60 {

namespace {

// Counted in frames probed by the reporting thread, so its reports come at its frames 120, 240 and
// so on.
constexpr uint64_t kReportPeriod = 120;

struct ThreadState {
  TransformHistory history;
  uint64_t probed_frames = 0;
};

// Some 360 KiB of records per thread: made on the thread's first use, freed at
// its end.
orun::ThreadOwned<ThreadState> g_state;
ThreadState& state() { return g_state.get(); }

void reset_state() { g_state.reset(); }
const seam::ResetRegistration g_reset{&reset_state};

// Closes the history frame: the summary with its complete byte.
std::pair<TransformSummary, bool> close_history(TransformHistory& h) {
  // A close without an open frame changes nothing and yields an empty summary marked complete.
  if (h.open == 0) return {TransformSummary{}, true};
  h.summary.unique = h.count;
  const bool complete = h.complete != 0;
  if (complete) {
    // Pairs each record with the previous frame's record of the same key. Keys are unique within a
    // frame because TransformHistoryNote merges repeats, so the first match is the only one and
    // the search can stop there. Records marked invalid on either side are left out, as they had
    // no single payload in their frame.
    for (uint64_t i = 0; i < h.count; ++i) {
      const TransformRecord& now = (*h.current)[i];
      if (now.invalid != 0) continue;
      for (uint64_t j = 0; j < h.previous_count; ++j) {
        const TransformRecord& before = (*h.previous)[j];
        if (before.invalid != 0 || before.key != now.key) continue;
        ++h.summary.adjacent;
        // Changed is a subset of adjacent: with 10 keys found in both frames and 3 of them
        // carrying a new payload, adjacent is 10 and changed is 3.
        if (before.payload != now.payload) ++h.summary.changed;
        break;
      }
    }
    // This frame becomes the baseline and the old baseline's storage is reused for the next frame,
    // so no records are copied. The count has to move along with it, as it alone says how many
    // records are valid.
    std::swap(h.current, h.previous);
    h.previous_count = h.count;
  } else {
    // A frame that lost records is no fit baseline. With the count at 0 the next frame finds no
    // adjacent records, and if it is complete itself, comparison resumes with the frame after it.
    h.previous_count = 0;
  }
  // From here until the next open, TransformHistoryNote ignores its calls.
  h.open = 0;
  return {h.summary, complete};
}

// The kind must fit the store passed in: it selects the wording, the capacity printed after the
// slash and the meaning given to the fields. For kind 0 the parent field is printed as a slot
// number.
void report_store(const CaptureEdgeStore& store, int kind) {
  // Works on a copy, so the store is not held locked during the many log calls below.
  const CaptureEdgeStore::Contents c = store.Read();
  if (kind == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA geometry input coverage: events {}, edges {}/256, dropped {}; observed "
                  "renderer thread only; slot-keyed inputs, not pose identity",
                  c.events, c.used, c.dropped);
  } else if (kind == 1) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA shader input provenance: events {}, edges {}/128, dropped {}; parent is "
                  "callback or draw wrapper; numeric source labels only, not bone classification",
                  c.events, c.used, c.dropped);
  } else {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA combined capture: epoch {}, events {}, edges {}/256, dropped {}; thread "
                  "tags are host hashes; epochs observational, not worker synchronization",
                  capture_epoch.load(), c.events, c.used, c.dropped);
  }
  for (const CaptureEdge& e : c.entries) {
    // The arguments, caller and thread shown are those of the edge's latest call, while calls is
    // the edge's total; earlier arguments are not shown.
    const CaptureCall& r = e.latest;
    if (kind == 0) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA geometry input edge: fn {:08X}, caller {:08X}, slot {}, thread {:016X}, "
                    "calls {}, args {:08X} {:08X} {:08X}; constant: count/source/device; stream: "
                    "buffer/device/unused",
                    r.fn, r.caller, r.parent, r.thread, e.calls, r.a0, r.a1, r.a2);
    } else if (kind == 1) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA shader input edge: fn {:08X}, caller {:08X}, parent {:08X}, thread "
                    "{:016X}, calls {}, args {:08X} {:08X} {:08X}; uploads: start/count/source; "
                    "wrapper: object/payload/material",
                    r.fn, r.caller, r.parent, r.thread, e.calls, r.a0, r.a1, r.a2);
    } else {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA capture edge: fn {:08X}, caller {:08X}, parent {:08X}, thread {:016X}, "
                    "calls {}, epochs {}-{}, args {:08X} {:08X} {:08X}, result {:08X}",
                    r.fn, r.caller, r.parent, r.thread, e.calls, e.first_epoch, r.epoch, r.a0, r.a1,
                    r.a2, r.result);
    }
  }
}

void ReportCapture(uint64_t frame, const TransformSummary& s, bool complete) {
  ORUN_LOG_INFO(CoreLog(),
                "VELRA transform history v2: root frame {}, unique {}, repeated {}, ambiguous {}, "
                "dropped {}, adjacent address-tuples {}, changed {}; complete {}; observational "
                "only, lifetime identity unproven",
                frame, s.unique, s.repeated, s.ambiguous, s.dropped, s.adjacent, s.changed,
                complete);
  // These three sets of counters belong to the calling thread, so the report has to run on the
  // thread whose draws it describes. The three stores reported at the end are shared objects
  // instead.
  const DeformationDrawCounters& draw = ThreadDeformationDrawCounters();
  const DeformationRecordCounters& record = ThisThreadDeformationRecordCounters();
  const TransientAllocationRegistry& r = ThisThreadTransientRegistry();
  ORUN_LOG_INFO(CoreLog(),
                "VELRA host deformation consumption: enabled {}, supplied {}, differing words {}; "
                "same-phase normal draws only; cache restored, simulation untouched",
                static_cast<bool>(VELRA_FLAG(velra_host_deformation_test)), draw.supplied,
                draw.differing_words);
  ORUN_LOG_INFO(CoreLog(),
                "VELRA deformation draw check: prepared {}, skipped {}, checked {}, mismatches {}, "
                "incomplete {}; current allocation only, all five bindings required; comparison "
                "gates optional same-phase consumption; no replay",
                record.prepared, record.skipped, draw.checked, draw.mismatches, draw.incomplete);
  ORUN_LOG_INFO(CoreLog(),
                "VELRA transient ownership: created {}, rejected {}, matched wrappers {}, missing "
                "wrappers {}, retirements {}; same-thread allocation tickets only, not persistent "
                "model generations",
                r.created, r.rejected, r.matched_wrappers, r.missing_wrappers, r.retirements);
  report_store(geometry_input_store, 0);
  report_store(shader_input_store, 1);
  report_store(combined_capture_store, 2);
}

}  // namespace

TransformHistory& ThisThreadTransformHistory() { return state().history; }

void TransformHistoryNote(TransformHistory& h, const std::array<uint32_t, 5>& key,
                          const std::array<uint32_t, 16>& payload) {
  // Transforms noted outside an open frame are dropped without being counted.
  if (h.open == 0) return;
  for (uint64_t i = 0; i < h.count; ++i) {
    TransformRecord& r = (*h.current)[i];
    if (r.key != key) continue;
    ++h.summary.repeated;
    // The first payload is kept and the record is marked once, so ambiguous counts keys, not
    // calls. Payloads A, B, A under one key give one record, repeated 2 and ambiguous 1.
    if (r.payload != payload && r.invalid == 0) {
      r.invalid = 1;
      ++h.summary.ambiguous;
    }
    return;
  }
  // Tested only after the search, so a full table still recognises repeats of known keys. A new
  // key is dropped and makes the frame incomplete, which stops close_history from comparing it or
  // keeping it as a baseline.
  if (h.count == kTransformRecords) {
    ++h.summary.dropped;
    h.complete = 0;
    return;
  }
  (*h.current)[h.count++] = TransformRecord{key, payload, 0};
}

void CaptureFrameOpen() {
  // fetch_add returns the old value, so the notice is written for the first frame only and that
  // frame runs as epoch 1. The epoch is shared by all threads and also tags the combined capture.
  if (capture_epoch.fetch_add(1) == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA capture v1.3.25 enabled: optional same-phase host deformation "
                  "consumption; no replay or timestep changes");
  }
  TransformHistory& h = state().history;
  // The last frame was opened but never closed, so the stored baseline is not from the frame
  // directly before this one and must not be compared with it.
  if (h.open != 0) h.previous_count = 0;
  // Old records stay in place; resetting the count is enough, because only entries below it are
  // read.
  h.count = 0;
  h.summary = TransformSummary{};
  h.complete = 1;
  h.open = 1;
}

void CaptureFrameClose() {
  ThreadState& s = state();
  const auto [summary, complete] = close_history(s.history);
  // The history is closed first so that the report gets final figures. Every close counts as a
  // probed frame, including incomplete ones, which are reported with complete false.
  if (++s.probed_frames % kReportPeriod == 0) ReportCapture(s.probed_frames, summary, complete);
}

}  // namespace velra::native60
