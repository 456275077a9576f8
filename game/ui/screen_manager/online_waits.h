// Frame waits of the online steps of the front end: each wait yields the
// running script fiber for one frame unless the session is interrupted.
#pragma once

#include "ui/screen_manager/screen_manager.h"

namespace velra::game::screens {

// Session message block, session record and the pad records the session
// update is fed from.
constexpr uint32_t kSessionBlock = 0x8342D6D8;
constexpr uint32_t kSessionBlockCount = 64;
constexpr uint32_t kSessionBlockBusy = 16588;
constexpr uint32_t kSessionRecord = 0x83C136C8;
constexpr uint32_t kSessionBusy = 96;
constexpr uint32_t kSessionPhase = 1272;
constexpr uint32_t kSessionTargetPhase = 1276;
constexpr uint32_t kPadRecords = 0x834A3508;  // 44 bytes each
constexpr uint32_t kPadRecordSize = 44;
constexpr Global<be<uint32_t>> kLocalPadRoutine{0x821E23B0};

// True while the online steps may go on: the session check of the front end
// (0 once the online session is interrupted).
inline bool session_usable(PPCContext& ctx, uint8_t* base) {
  sub_825A2510(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

// One frame's wait; false (and no wait) once the session is interrupted.
inline bool online_wait(PPCContext& ctx, uint8_t* base) {
  if (!session_usable(ctx, base)) return false;
  wait_frame(ctx, base);
  return true;
}

// Answer of a routine that takes no arguments.
inline uint32_t call_answer(PPCContext& ctx, uint8_t* base, PPCFunc* routine) {
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

// Answer of a routine called with r3 (and r4) as given.
inline uint32_t call_answer(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t r3,
                            uint32_t r4 = 0) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  routine(ctx, base);
  return guest::r32(ctx.r3);
}

// Waits, a frame at a time, until `routine`(r3) answers nonzero or the
// session is interrupted.
inline void wait_until_done(PPCContext& ctx, uint8_t* base, PPCFunc* routine, uint32_t r3) {
  while (call_answer(ctx, base, routine, r3) == 0) {
    if (!online_wait(ctx, base)) return;
  }
}

// The local pad index: the routine behind 0x821E23B0, called with r3.
inline uint32_t local_pad_index(PPCContext& ctx, uint8_t* base, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, kLocalPadRoutine(base));
  return guest::r32(ctx.r3);
}

// One session update with a cleared pad record of pad `pad`.
inline void feed_session_block(PPCContext& ctx, uint8_t* base, uint32_t pad) {
  const uint32_t record = kPadRecords + kPadRecordSize * pad;
  guest::fill_guest(base, record, 0, kPadRecordSize);
  ctx.r3 = kSessionBlock;
  ctx.r4 = guest::load_u32(base, record);
  ctx.r5 = record + 20;
  sub_8251CFE8(ctx, base);
}

// This machine is the session host and stands first in the id list.
inline bool host_first(PPCContext& ctx, uint8_t* base) {
  return static_cast<int32_t>(call_answer(ctx, base, sub_82522070)) == 1 &&
         call_answer(ctx, base, sub_82522B98) != 0;
}

}  // namespace velra::game::screens
