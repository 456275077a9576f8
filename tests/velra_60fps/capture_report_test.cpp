// The capture frame of the render-queue probe: the transform history from
// frame to frame, and the report of every 120th probed frame.
#include "capture_report.h"

#include <string>

#include "capture_stores.h"
#include "native60_test.h"

namespace velra::test {
namespace {

using native60::TransformHistoryNote;

// Drives whole capture frames on one thread and checks the lines logged when every 120th frame
// closes. Records noted between open and close go into the thread's transform history, which is
// compared with the frame before. Since the reports depend on the frame number, the fixture counts
// the frames it closes and fills the gaps with empty ones, so that a test can place its records in
// the reported frame and the one before it. Frames that a test opens by hand are not in that
// count.
class CaptureReportTest : public Native60Test {
 protected:
  native60::TransformHistory& history() { return native60::ThisThreadTransformHistory(); }
  // A key and a payload told apart by n.
  static std::array<uint32_t, 5> key(uint32_t n) { return {0x40000000 + n, 0x82001000, n, 0, 3}; }
  // Only the last of the 16 words differs between payloads, so a comparison that stopped early
  // would miss the change.
  static std::array<uint32_t, 16> payload(uint32_t n) {
    std::array<uint32_t, 16> p{};
    p[15] = n;
    return p;
  }
  // Empty probed frames up to (not including) frame `frame`.
  void frames_until(uint64_t frame) {
    // frames_ counts closed frames, so the loop ends when the next one to open is `frame`: from 0,
    // frames_until(119) runs 118 frames. A number already reached runs none.
    while (frames_ + 1 < frame) {
      native60::CaptureFrameOpen();
      native60::CaptureFrameClose();
      ++frames_;
    }
  }
  template <class Notes>
  void frame(Notes notes) {
    // The notes must run between open and close, because the report made on closing frame 120
    // already includes that frame's own records.
    native60::CaptureFrameOpen();
    notes();
    native60::CaptureFrameClose();
    ++frames_;
  }
  std::string summary() const {
    const auto lines = core_lines("VELRA transform history v2:");
    // Gives the newest report, or an empty string when there is none, since back() on an empty
    // vector is undefined.
    return lines.empty() ? std::string() : lines.back();
  }

 private:
  uint64_t frames_ = 0;
};

TEST_F(CaptureReportTest, HistoryComparesEachRecordWithThePreviousFrame) {
  // The first set of notes lands in frame 119, the one that frame 120 is compared with.
  frames_until(119);
  frame([&] {
    TransformHistoryNote(history(), key(1), payload(1));
    TransformHistoryNote(history(), key(2), payload(2));
    TransformHistoryNote(history(), key(4), payload(4));
  });
  frame([&] {
    TransformHistoryNote(history(), key(1), payload(9));  // moved
    TransformHistoryNote(history(), key(2), payload(2));  // stayed
    TransformHistoryNote(history(), key(3), payload(3));  // new
    TransformHistoryNote(history(), key(4), payload(4));
    TransformHistoryNote(history(), key(4), payload(5));  // ambiguous: takes no part
  });
  // Keys 1 to 4 make unique 4, and the second note of key 4 is the repeat. Its payload differs
  // from the first, so key 4 is ambiguous and left out. Key 3 has no earlier record, which leaves
  // keys 1 and 2 as the adjacent pairs, and only key 1 changed.
  EXPECT_NE(summary().find("root frame 120, unique 4, repeated 1, ambiguous 1, dropped 0, "
                           "adjacent address-tuples 2, changed 1; complete true;"),
            std::string::npos)
      << summary();
}

TEST_F(CaptureReportTest, IncompleteFrameComparesNothingAndLeavesNoPrevious) {
  const auto full = [&] {
    // The history holds 2048 keys per frame, so 2049 distinct ones overflow it by exactly one.
    for (uint32_t n = 1; n <= 2049; ++n) TransformHistoryNote(history(), key(n), payload(n));
  };
  frames_until(358);
  frame([&] { TransformHistoryNote(history(), key(1), payload(1)); });
  frame(full);  // 359: the 2,049th key is dropped
  frame([&] { TransformHistoryNote(history(), key(1), payload(1)); });
  // Key 1 was noted in 358, 359 and 360, yet adjacent is 0: the incomplete frame 359 cannot serve
  // as the previous one, and 358 is not used in its place. Frame 360 itself is complete.
  EXPECT_NE(summary().find("root frame 360, unique 1, repeated 0, ambiguous 0, dropped 0, "
                           "adjacent address-tuples 0, changed 0; complete true;"),
            std::string::npos)
      << summary();
  frames_until(479);
  frame([&] { TransformHistoryNote(history(), key(1), payload(1)); });
  frame(full);
  // This time the reported frame is the incomplete one. Key 1 is also in the complete frame 479,
  // but nothing is compared.
  EXPECT_NE(summary().find("root frame 480, unique 2048, repeated 0, ambiguous 0, dropped 1, "
                           "adjacent address-tuples 0, changed 0; complete false;"),
            std::string::npos)
      << summary();
  EXPECT_EQ(core_lines("VELRA transform history v2:").size(), 4u) << "frames 120 to 480";
}

TEST_F(CaptureReportTest, ReportPrintsTheCountersAndEveryStoreEdge) {
  // The enabled message comes once, however often the probe starts again.
  native60::CaptureFrameOpen();
  native60::CaptureFrameOpen();  // never closed: its previous records are gone
  native60::CaptureFrameClose();
  EXPECT_EQ(core_lines("VELRA capture v1.3.25 enabled").size(), 1u);
  // Parent, thread and the three arguments keep their defaults, which the edge line below prints
  // as zeros.
  native60::CaptureCall call;
  call.fn = 0x825B8AD8;
  call.caller = 0x82001234;
  call.epoch = 2;
  call.result = 7;
  native60::combined_capture_store.Note(call);
  call.epoch = 5;
  // Only epoch differs from the first note, so both merge into one edge with calls 2 and epochs
  // 2-5. The shader store gets just this second note, hence its single event.
  native60::combined_capture_store.Note(call);
  native60::shader_input_store.Note(call);
  frames_until(120);  // with the frame above, the 120th probed frame
  EXPECT_EQ(core_lines("VELRA transform history v2: root frame 120,").size(), 1u);
  EXPECT_EQ(core_lines("VELRA host deformation consumption: enabled false, supplied 0").size(), 1u);
  EXPECT_EQ(core_lines("VELRA deformation draw check: prepared 0, skipped 0").size(), 1u);
  EXPECT_EQ(core_lines("VELRA transient ownership: created 0").size(), 1u);
  EXPECT_EQ(core_lines("VELRA geometry input coverage: events 0, edges 0/256, dropped 0").size(),
            1u);
  // Nothing was noted in the geometry store, so its summary line appears with zeros and no edge
  // lines follow.
  EXPECT_TRUE(core_lines("VELRA geometry input edge").empty());
  EXPECT_EQ(core_lines("VELRA shader input provenance: events 1, edges 1/128").size(), 1u);
  EXPECT_EQ(core_lines("VELRA shader input edge: fn 825B8AD8, caller 82001234").size(), 1u);
  // The epoch is 121 while the history line says frame 120: by now 121 frames have been opened but
  // 120 closed.
  EXPECT_EQ(
      core_lines("VELRA combined capture: epoch 121, events 2, edges 1/256, dropped 0").size(), 1u);
  EXPECT_EQ(core_lines("VELRA capture edge: fn 825B8AD8, caller 82001234, parent 00000000, "
                       "thread 0000000000000000, calls 2, epochs 2-5, args 00000000 00000000 "
                       "00000000, result 00000007")
                .size(),
            1u);
  // The stores are copied, not cleared: frame 240 prints the edge again.
  frames_until(240);
  EXPECT_EQ(core_lines("VELRA capture edge:").size(), 2u);
}

}  // namespace
}  // namespace velra::test
