// The frame structure of the render-queue probe (velra_render_queue_probe):
// the frame hook opens a capture frame before the frame body and closes it
// afterwards; the transform history compares the matrices the render-stack
// routines took from their objects with those of the previous frame, and
// every 120th probed frame the capture report prints that summary, the probe
// counters and the three capture stores. Nothing here writes guest memory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace velra::native60 {

// A matrix taken from an object: the key says whose and where, the payload
// holds the sixteen words. An invalid record takes no part in comparisons.
struct TransformRecord {
  std::array<uint32_t, 5> key{};
  std::array<uint32_t, 16> payload{};
  uint8_t invalid = 0;
};

constexpr size_t kTransformRecords = 2048;

struct TransformSummary {
  uint64_t unique = 0, repeated = 0, ambiguous = 0, dropped = 0, adjacent = 0, changed = 0;
};

// One thread's records of the open frame and of the frame before.
struct TransformHistory {
  using Records = std::array<TransformRecord, kTransformRecords>;
  std::unique_ptr<Records> current = std::make_unique<Records>();
  std::unique_ptr<Records> previous = std::make_unique<Records>();
  uint64_t previous_count = 0;
  uint64_t count = 0;
  uint8_t open = 0;
  TransformSummary summary;
  uint8_t complete = 1;
};

// The calling thread's history (made on its first use).
TransformHistory& ThisThreadTransformHistory();

// Files one matrix into the open frame: a repeat of a key counts as repeated
// (and, with another payload, makes the record invalid and counts as
// ambiguous); a new key past 2,048 is dropped and leaves the frame incomplete.
void TransformHistoryNote(TransformHistory& history, const std::array<uint32_t, 5>& key,
                          const std::array<uint32_t, 16>& payload);

// Before the frame body: the next capture epoch and an open history frame.
void CaptureFrameOpen();
// After it: the history compared with the previous frame, the probed frame
// counted, and on every 120th the capture report.
void CaptureFrameClose();

}  // namespace velra::native60
