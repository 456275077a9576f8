// The two location slots of the asset streaming manager (16-byte records at
// 0x8394743C): each holds one location scene, so the next location loads
// into one slot while the other keeps the current one (its slot is the byte
// at 0x833B745F, each slot's location id the byte at 0x833B851C + slot).
// Requests, stop, look-ups, and the requests and look-ups that include the
// location's sound bank of group 5.
#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint8_t kChooseSlot = 0xFF;
constexpr uint8_t kReleaseSecond = 0xFE;
constexpr uint8_t kNoLocation = 0xFF;
constexpr uint8_t kLocationBankGroup = 5;

uint32_t buffer_a(const uint8_t* base, uint32_t i) { return plan_word(base, 0x110 + 12 * i); }
uint32_t buffer_b(const uint8_t* base, uint32_t i) { return plan_word(base, 0x118 + 12 * i); }

void cancel_location(PPCContext& ctx, uint8_t* base, uint32_t i) {
  LocationSlot& s = asset_manager(base).locations[i];
  if (s.state == kSlotIdle) return;
  cancel_loads(ctx, base, buffer_b(base, i));
  cancel_loads(ctx, base, buffer_a(base, i));
  clear_ring_entry(ctx, base, s.ring_entry);
  s.ring_entry = -1;
  s.state = kSlotIdle;
  s.requested_location = kNoLocation;
}

int32_t find_location(const uint8_t* base, uint8_t location) {
  const AssetStreamManager& m =
      guest::at<AssetStreamManager>(const_cast<uint8_t*>(base), kAssetStreamManager);
  for (uint32_t i = 0; i < kLocationSlotCount; ++i) {
    const LocationSlot& s = m.locations[i];
    const uint8_t held = s.state == kSlotIdle ? s.current_location : s.requested_location;
    if (held == location) return static_cast<int32_t>(i);
  }
  return -1;
}

// The location has a group 5 bank that group 5 does not hold yet.
bool bank_missing(PPCContext& ctx, uint8_t* base, uint8_t location, PPCFunc* held_test) {
  ctx.r3 = location;
  sub_826709A0(ctx, base);
  if (r32(ctx.r3) == 0) return false;
  ctx.r3 = kLocationBankGroup;
  ctx.r4 = location;
  ctx.r5 = 0;
  held_test(ctx, base);
  return static_cast<int32_t>(ctx.r3) == -1;
}

}  // namespace

// Requests location r4 with priority r5 in slot r3 (0xFF: the slot that does
// not hold the current location; 0xFE: slot 1 released, slot 0 used). A busy
// slot is cancelled first. r3 = 1 when requested or asked for already, 0 for
// location 0xFF or slot 2 and above.
PPC_FUNC_IMPL(__imp__sub_82670E10) {
  uint32_t slot = r32(ctx.r3) & 0xFF;
  const uint8_t location = static_cast<uint8_t>(ctx.r4);
  const auto priority = static_cast<int8_t>(ctx.r5);
  if (slot == kReleaseSecond) {
    ctx.r3 = 1;
    ctx.r4 = 0;
    sub_82671110(ctx, base);
    slot = 0;
  } else if (slot == kChooseSlot) {
    if (plan_word(base, kPlanLocationCount) == 1) {
      slot = 0;
    } else {
      slot = guest::load_u8(base, kCurrentLocationSlot);
      if (slot < kLocationSlotCount) {
        const LocationSlot& current = asset_manager(base).locations[slot];
        if (current.state == kSlotIdle && current.current_location != kNoLocation) slot ^= 1;
      }
    }
  }
  if (location == kNoLocation || slot >= kLocationSlotCount) {
    ctx.r3 = 0;
    return;
  }
  LocationSlot& s = asset_manager(base).locations[slot];
  ctx.r3 = 1;
  if (s.requested_location == location) return;
  cancel_location(ctx, base, slot);
  s.priority = priority;
  s.requested_location = location;
  s.state = 0;
  set_work_pending(base);
  ctx.r3 = 1;
}

// Stops location slot r3 (r4 = wait flag): a busy slot is cancelled; with
// the flag, waits until no creation for its buffer B runs.
PPC_FUNC_IMPL(__imp__sub_82671068) {
  const uint32_t slot = r32(ctx.r3);
  const bool wait = r32(ctx.r4) != 0;
  if (slot >= kLocationSlotCount) return;
  cancel_location(ctx, base, slot);
  if (wait) wait_for_creation(ctx, base, buffer_b(base, slot));
}

// The slot whose current location (idle slot) or requested location (busy
// slot) is r3, else -1.
PPC_FUNC_IMPL(__imp__sub_826712A0) {
  ctx.r3 = sign_extend(find_location(base, static_cast<uint8_t>(ctx.r3)));
}

// Makes sure location r3 is present or on its way (r4 = priority): r3 = 1
// when it had to be requested, 0 when a slot has it.
PPC_FUNC_IMPL(__imp__sub_82671308) {
  const uint8_t location = static_cast<uint8_t>(ctx.r3);
  const uint64_t priority = ctx.r4;
  if (find_location(base, location) != -1) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kChooseSlot;
  ctx.r4 = location;
  ctx.r5 = priority;
  sub_82670E10(ctx, base);
  ctx.r3 = 1;
}

// Requests location r4 in slot r3 (as above, priority 0) and its group 5
// sound bank when it has one that group 5 does not hold (the entry is the
// slot used). r3 = the slot request's answer.
PPC_FUNC_IMPL(__imp__sub_82671488) {
  const uint8_t slot = static_cast<uint8_t>(ctx.r3), location = static_cast<uint8_t>(ctx.r4);
  ctx.r3 = slot;
  ctx.r4 = location;
  ctx.r5 = 0;
  sub_82670E10(ctx, base);
  const uint64_t answer = ctx.r3;
  if (bank_missing(ctx, base, location, sub_826703A8)) {
    uint32_t entry = slot == kReleaseSecond ? 0 : slot;
    if (slot == kChooseSlot) entry = static_cast<uint32_t>(find_location(base, location)) & 0xFF;
    ctx.r3 = kLocationBankGroup;
    ctx.r4 = entry;
    ctx.r5 = location;
    ctx.r6 = 0;
    ctx.r7 = 0;
    sub_8266FEE0(ctx, base);
  }
  ctx.r3 = answer;
}

// The slot of location r3 (loaded or on its way), -1 while its group 5 bank
// is not held yet.
PPC_FUNC_IMPL(__imp__sub_82671518) {
  const uint8_t location = static_cast<uint8_t>(ctx.r3);
  ctx.r3 = bank_missing(ctx, base, location, sub_826703A8)
               ? sign_extend(-1)
               : sign_extend(find_location(base, location));
}

// The idle slot holding location r3, -1 while its group 5 bank is not held
// yet (the bank test of group 5's entries).
PPC_FUNC_IMPL(__imp__sub_82671588) {
  const uint8_t location = static_cast<uint8_t>(ctx.r3);
  if (bank_missing(ctx, base, location, sub_82670308)) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  ctx.r3 = location;
  sub_82671250(ctx, base);
}
