// Start and end of the platform session around each match. The start goes
// out at most once until the Matchmaker is cleared (the started flags stay
// set even when the platform refused it); the end may follow any number of
// times. Their failures are written straight into the state (138, 139) and
// leave the online phase alone. A start refused because another request is
// outstanding has not gone out: it answers busy and leaves the started flags
// clear, so that the next start asks again.
#include "online/network/matchmaker.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;
using namespace velra::game::online::matchmaking;

namespace {

constexpr uint32_t kStartDone = 0x8252A300;
constexpr uint32_t kEndDone = 0x8252A430;

// The answer of a start or end request: done at once, pending (the routine
// takes the completion), or failed (state `failed`, the phase untouched).
void settle(PPCContext& ctx, uint8_t* base, uint32_t mm, uint32_t result, uint32_t done_code,
            uint32_t routine, uint32_t pending_code, uint32_t failed) {
  if (result == kOk) {
    change_state(ctx, base, mm, done_code);
  } else if (result == kPending) {
    matchmaker(base, mm).completion_routine = routine;
    change_state(ctx, base, mm, pending_code);
  } else {
    matchmaker(base, mm).state = failed;
  }
  ctx.r3 = result;
}

}  // namespace

// Start: r3 = the Matchmaker; r3 = 0 (also when started before), 997, 170
// (busy: not started, to be asked again) or the platform's error.
PPC_FUNC_IMPL(__imp__sub_8252A200) {
  const uint32_t mm = guest::r32(ctx.r3);
  Matchmaker& m = matchmaker(base, mm);
  if (m.started != 0) {
    m.started = m.started | 1;
    ctx.r3 = kOk;
    return;
  }
  if (m.completion_routine != 0) {
    ctx.r3 = kBusy;
    return;
  }
  m.started = 1;
  const uint32_t block = mm + offsetof(Matchmaker, completion);
  zero_block(base, block);
  ctx.r3 = static_cast<uint32_t>(m.session);
  ctx.r4 = 0;
  ctx.r5 = block;
  sub_82981EF0(ctx, base);
  settle(ctx, base, mm, guest::r32(ctx.r3), kCodeStarted, kStartDone, kCodeStart, kStartFailed);
}

// Start completion: r3 = the Matchmaker, r4 = the result; r3 = the result.
PPC_FUNC_IMPL(__imp__sub_8252A300) { complete_or_fail(ctx, base, kCodeStarted, kStartFailed); }

// End: r3 = the Matchmaker; r3 = 0, 997, 170 or the platform's error.
PPC_FUNC_IMPL(__imp__sub_8252A358) {
  const uint32_t mm = guest::r32(ctx.r3);
  if (matchmaker(base, mm).completion_routine != 0) {
    ctx.r3 = kBusy;
    return;
  }
  const uint32_t block = mm + offsetof(Matchmaker, completion);
  zero_block(base, block);
  ctx.r3 = static_cast<uint32_t>(matchmaker(base, mm).session);
  ctx.r4 = block;
  sub_82981F88(ctx, base);
  settle(ctx, base, mm, guest::r32(ctx.r3), kCodeInSession, kEndDone, kCodeEnd, kEndFailed);
}

// End completion: r3 = the Matchmaker, r4 = the result; r3 = the result.
PPC_FUNC_IMPL(__imp__sub_8252A430) { complete_or_fail(ctx, base, kCodeInSession, kEndFailed); }
