// The geometry job queue of the model layer: 25 entries of 20 bytes at
// 0x833A0DF0 (owner value, slot index and the slot's flag, freeze and pass
// words), filled by the slot preparation during the frame and drained by the
// geometry workers and the deformation executor. The lock at 0x83AB3918
// guards the entries and the drain count 0x83984040; it is never held while
// a job runs. At most two drain passes are admitted between two resets; the
// admitted pass number (1 or 2) is the worker number of every job it runs, so
// two passes at once never share a worker's scratch area.
#include "platform/kernel/kernel_exports.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;

namespace {

constexpr uint32_t kMaxDrainPasses = 2;
constexpr uint32_t kFreeEntry = 0xFFFFFFFFu;

uint32_t entry_address(uint32_t i) { return kHandOffQueue + sizeof(HandOffEntry) * i; }

void lock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kHandOffLock;
  RtlEnterCriticalSection(ctx, base);
}
void unlock(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kHandOffLock;
  RtlLeaveCriticalSection(ctx, base);
}

// Admission of a drain pass: its number 1 or 2, or 0 when two were admitted
// since the last reset.
uint32_t admit(PPCContext& ctx, uint8_t* base) {
  lock(ctx, base);
  const int32_t admitted = static_cast<int32_t>(guest::load_u32(base, kHandOffWord));
  uint32_t w = 0;
  if (admitted < static_cast<int32_t>(kMaxDrainPasses)) {
    w = static_cast<uint32_t>(admitted + 1);
    guest::store_u32(base, kHandOffWord, w);
  }
  unlock(ctx, base);
  return w;
}

// Takes the pending job of the lowest entry into `copy` and frees its entry;
// false when none is pending.
bool take_job(PPCContext& ctx, uint8_t* base, uint32_t copy) {
  lock(ctx, base);
  bool taken = false;
  for (uint32_t i = 0; i < kHandOffEntries && !taken; ++i) {
    const uint32_t entry = entry_address(i);
    if (guest::load_u32(base, entry) & 0x80000000u) continue;
    guest::copy_guest(base, copy, entry, sizeof(HandOffEntry));
    guest::store_u32(base, entry, kFreeEntry);
    taken = true;
  }
  unlock(ctx, base);
  return taken;
}

}  // namespace

// Queue reset (the frame's last call): the drain count back to 0, every
// entry free (-1) with slot 0. Jobs still queued are dropped.
PPC_FUNC_IMPL(__imp__sub_824894C0) {
  lock(ctx, base);
  guest::store_u32(base, kHandOffWord, 0);
  for (uint32_t i = 0; i < kHandOffEntries; ++i) {
    guest::store_u32(base, entry_address(i), kFreeEntry);
    guest::store_u32(base, entry_address(i) + 4, 0);
  }
  unlock(ctx, base);
}

// One drain pass (r3 not read): once admitted, runs the queued jobs one at a
// time, lowest entry first, until it finds the queue empty; a job queued
// meanwhile into a freed entry is taken by the same pass. A refused pass
// returns at once.
PPC_FUNC_IMPL(__imp__sub_82489700) {
  const uint32_t w = admit(ctx, base);
  if (w == 0) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t copy = frame.local(0x50);
  while (take_job(ctx, base, copy)) {
    ctx.r3 = guest::load_u32(base, copy);
    ctx.r4 = guest::load_u32(base, copy + 4);
    ctx.r5 = copy + 8;
    ctx.r6 = w;
    sub_82489538(ctx, base);
  }
}
