// Reports of the volleyball players' actions and of the ball: they read guest
// state around the observed calls and change none of it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ppc/ppc_context.h"

namespace velra::native60 {

// The queued action (+66 of each player's character state) of players 0..3.
using QueueSnapshot = std::array<uint16_t, 4>;
QueueSnapshot TakeQueueSnapshot(const uint8_t* base);

// Logs each player whose queued action is now set (not 0xFFFF) and differs
// from the snapshot, in player order; the first 6,000 such reports.
void ReportNative60Queue(const uint8_t* base, std::string_view name, const QueueSnapshot& before);

// The queue-report wrapper of a player action routine: with
// velra_native60_counter_scan on, the body between a snapshot and the report.
struct QueueReportRow {
  uint32_t routine = 0;
};
void queue_report_wrapper(PPCContext& ctx, uint8_t* base, const QueueReportRow& row, PPCFunc* body);

// The engine frame of each player's latest motion start (tests).
uint64_t MotionStartFrame(uint32_t player);

}  // namespace velra::native60
