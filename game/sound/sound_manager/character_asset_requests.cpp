// The four characters' asset slots of the streaming manager: the character
// slots (48-byte records at 0x839472E0, a model pair each) and the motion data
// slots (16-byte records at 0x839473A0, two motion files each), their tests,
// choice, waits, cancel and release, the motion data slot's step, and the
// assignment of a slot to a character through its CharacterState record
// (byte +3 character slot, +4 motion data slot). Several characters may share
// a slot; the held flag marks the slots in use, and unheld slots are reused.
#include <algorithm>

#include "ppc/unbuilt_routine.h"
#include "sound/sound_manager/asset_streaming.h"

using namespace velra::game::sound_manager;
using guest::r32;
using guest::sign_extend;

namespace {

constexpr uint32_t kCharacterSlots = 0x839472E0;
constexpr uint32_t kMotionDataSlots = 0x839473A0;

uint32_t plan_slot_count(const uint8_t* base) {
  return std::min(plan_word(base, kPlanCharacterCount), kCharacterSlotCount);
}
uint32_t motion_file1(const uint8_t* base, uint32_t i) { return plan_word(base, 0x10 + 64 * i); }
uint32_t motion_file2(const uint8_t* base, uint32_t i) { return plan_word(base, 0x14 + 64 * i); }

bool character_holds(const CharacterSlot& s, uint8_t asset, uint8_t variant) {
  const bool busy = s.state != kSlotIdle;
  const uint8_t a = busy ? s.requested_asset : s.current_asset;
  const uint8_t v = busy ? s.requested_variant : s.current_variant;
  return a == asset && (variant == 0xFF || v == variant);
}

bool character_ready(const CharacterSlot& s) {
  return s.state == kSlotIdle && s.current_asset != 0xFF;
}

void reset_motion_slot(MotionDataSlot& s) {
  s.state = kSlotIdle;
  s.priority = 0;
  s.held = 0;
  s.requested_asset = s.requested_variant = s.byte5 = 0xFF;
  s.current_asset = s.current_variant = s.byte8 = 0xFF;
}

// The two routines that assign a slot to a character differ only in these.
struct AssignRow {
  uint32_t slots;         // first record
  uint32_t slot_size;     // record size; the held flag is byte +2
  PPCFunc* holds;         // r3 = slot, r4 = asset, r5 = variant (r6 as given)
  uint64_t holds_r6;      //
  PPCFunc* find_or_take;  // r3 = asset, r4 = variant; the slot or -1
  PPCFunc* wait;          // r3 = slot (0xFF nothing)
  uint32_t state_byte;    // CharacterState byte naming the slot
};

void assign_slot(PPCContext& ctx, uint8_t* base, const AssignRow& row) {
  const uint32_t character = r32(ctx.r3);
  const uint8_t asset = static_cast<uint8_t>(ctx.r4), variant = static_cast<uint8_t>(ctx.r5);
  if (asset == 0xFF || character >= kCharacterSlotCount) return;
  auto held = [&](uint32_t slot) -> uint8_t& {
    return guest::at<uint8_t>(base, row.slots + row.slot_size * slot + 2);
  };
  int32_t slot = -1;
  for (uint32_t i = 0; i < kCharacterSlotCount && slot < 0; ++i) {
    ctx.r3 = i;
    ctx.r4 = asset;
    ctx.r5 = variant;
    ctx.r6 = row.holds_r6;
    row.holds(ctx, base);
    if (r32(ctx.r3) != 0) slot = static_cast<int32_t>(i);
  }
  if (slot < 0) {
    ctx.r3 = asset;
    ctx.r4 = variant;
    row.find_or_take(ctx, base);
    slot = static_cast<int32_t>(ctx.r3);
  }
  ctx.r3 = static_cast<uint8_t>(slot);
  row.wait(ctx, base);
  auto state_byte = [&](uint32_t c) -> uint8_t& {
    return guest::at<uint8_t>(base, kCharacterStates + kCharacterStateSize * c + row.state_byte);
  };
  uint8_t& own = state_byte(character);
  if (state_byte(0) != state_byte(1) && own < kCharacterSlotCount) held(own) = 0;
  if (slot >= 0 && slot < static_cast<int32_t>(kCharacterSlotCount)) {
    own = static_cast<uint8_t>(slot);
    held(static_cast<uint32_t>(slot)) = 1;
  } else {
    own = 0xFF;
  }
}

const AssignRow kCharacterAssign{
    kCharacterSlots, sizeof(CharacterSlot), sub_8266C7A0, 0, sub_8266CC48, sub_8266C838, 3};
const AssignRow kMotionAssign{
    kMotionDataSlots, sizeof(MotionDataSlot), sub_8266D150, 0xFF, sub_8266D3D0, sub_8266D1D8, 4};

}  // namespace

// Character slot r3 holds asset r4 with variant r5 (0xFF any): a busy slot
// by its requested pair, an idle one by its current pair. r3 = 1 or 0.
PPC_FUNC_IMPL(__imp__sub_8266C7A0) {
  const uint32_t slot = r32(ctx.r3);
  ctx.r3 = slot < kCharacterSlotCount &&
                   character_holds(asset_manager(base).characters[slot],
                                   static_cast<uint8_t>(ctx.r4), static_cast<uint8_t>(ctx.r5))
               ? 1
               : 0;
}

// Character slot r3 is idle with a loaded pair: r3 = 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8266C758) {
  const uint32_t slot = r32(ctx.r3);
  ctx.r3 =
      slot < kCharacterSlotCount && character_ready(asset_manager(base).characters[slot]) ? 1 : 0;
}

// Waits for character slot r3 (0xFF: nothing): returns at once when it is
// ready or asks for nothing; otherwise the game's tasks are paused and the
// calling task yields frame by frame until the slot is ready.
PPC_FUNC_IMPL(__imp__sub_8266C838) {
  const uint32_t slot = r32(ctx.r3) & 0xFF;
  if (slot >= kCharacterSlotCount) return;
  const CharacterSlot& s = asset_manager(base).characters[slot];
  if (s.requested_asset == 0xFF) return;
  wait_with_tasks_paused(ctx, base, [&] {
    ctx.r3 = slot;
    sub_8266C758(ctx, base);
    return r32(ctx.r3) != 0;
  });
}

// Finds or takes a character slot for asset r3, variant r4: the first slot
// below the plan's count that holds the pair (now held), else the first
// unheld one, asked for the pair; -1 when every slot is held.
PPC_FUNC_IMPL(__imp__sub_8266CC48) {
  const uint8_t asset = static_cast<uint8_t>(ctx.r3), variant = static_cast<uint8_t>(ctx.r4);
  AssetStreamManager& m = asset_manager(base);
  const uint32_t count = plan_slot_count(base);
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = i;
    ctx.r4 = asset;
    ctx.r5 = variant;
    sub_8266C7A0(ctx, base);
    if (r32(ctx.r3) != 0) {
      m.characters[i].held = 1;
      ctx.r3 = i;
      return;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (m.characters[i].held != 0) continue;
    ctx.r3 = i;
    ctx.r4 = asset;
    ctx.r5 = variant;
    ctx.r6 = 0;
    sub_8266C618(ctx, base);
    ctx.r3 = i;
    return;
  }
  ctx.r3 = sign_extend(-1);
}

// Assigns the model pair {r4 asset (0xFF nothing), r5 variant} to character
// r3 (0 to 3): the slot that holds it or a new one, waited for, noted in
// the character's record and held; no slot leaves the record at 0xFF.
PPC_FUNC_IMPL(__imp__sub_8266CD40) { assign_slot(ctx, base, kCharacterAssign); }

// The motion data twin of the assignment (record byte +4).
PPC_FUNC_IMPL(__imp__sub_8266D4A8) { assign_slot(ctx, base, kMotionAssign); }

// Motion data slot step: r3 = slot; r3 = 1 while the slot works. State 0
// queues both files, 1 waits for them (a request that is no longer in the
// queue or table is made again from state 0), 2 relocates them and makes
// the requested pair current.
PPC_FUNC_IMPL(__imp__sub_8266CE40) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kCharacterSlotCount) {
    ctx.r3 = 0;
    return;
  }
  MotionDataSlot& s = asset_manager(base).motion[slot];
  if (s.state == kSlotIdle) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = s.requested_asset;
  ctx.r4 = s.requested_variant;
  sub_8266D6F0(ctx, base);
  const uint32_t entry = r32(ctx.r3);
  const uint32_t id1 = entry != 0 ? guest::load_u16(base, entry) : kNoResource;
  const uint32_t id2 = entry != 0 ? guest::load_u16(base, entry + 2) : kNoResource;
  const uint32_t file1 = motion_file1(base, slot), file2 = motion_file2(base, slot);
  if (s.state == 0) {
    s.current_asset = s.current_variant = s.byte8 = 0xFF;
    queue_load(ctx, base, id2, file2, s.priority);
    s.state = 1;
    queue_load(ctx, base, id1, file1, s.priority);
  } else if (s.state == 1) {
    if (static_cast<uint32_t>(associated_id(ctx, base, file2)) != id2 ||
        static_cast<uint32_t>(associated_id(ctx, base, file1)) != id1) {
      s.state = 0;
    } else if (static_cast<uint32_t>(loaded_id(ctx, base, file2)) == id2 &&
               static_cast<uint32_t>(loaded_id(ctx, base, file1)) == id1) {
      s.state = 2;
    }
  }
  if (s.state == 2) {
    ctx.r3 = file2;
    sub_82511A28(ctx, base);
    ctx.r3 = file1;
    sub_82518038(ctx, base);
    s.current_asset = s.requested_asset;
    s.current_variant = s.requested_variant;
    s.state = kSlotIdle;
  } else if (s.state > 2) {
    s.state = kSlotIdle;
  }
  ctx.r3 = s.state != kSlotIdle ? 1 : 0;
}

// Motion data slot r3 is idle with a current pair: r3 = 1, else 0.
PPC_FUNC_IMPL(__imp__sub_8266D108) {
  const uint32_t slot = r32(ctx.r3);
  bool ready = false;
  if (slot < kCharacterSlotCount) {
    const MotionDataSlot& s = asset_manager(base).motion[slot];
    ready = s.state == kSlotIdle && s.current_asset != 0xFF && s.current_variant != 0xFF;
  }
  ctx.r3 = ready ? 1 : 0;
}

// Chooses a motion data slot: r3 other than 0xFF is returned as it is; for
// 0xFF the first slot below the plan's count that is empty or not held,
// else 0.
PPC_FUNC_IMPL(__imp__sub_8266CFB8) {
  const uint32_t slot = r32(ctx.r3) & 0xFF;
  if (slot != 0xFF) {
    ctx.r3 = slot;
    return;
  }
  const AssetStreamManager& m = asset_manager(base);
  const uint32_t count = plan_slot_count(base);
  for (uint32_t i = 0; i < count; ++i) {
    const MotionDataSlot& s = m.motion[i];
    const bool empty =
        s.state == kSlotIdle && s.requested_asset == 0xFF && s.requested_variant == 0xFF;
    if (empty || s.held == 0) {
      ctx.r3 = i;
      return;
    }
  }
  ctx.r3 = 0;
}

// Cancels motion data slot r3: a busy slot's requests for both buffers are
// cancelled and the record reset.
PPC_FUNC_IMPL(__imp__sub_8266D2A8) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kCharacterSlotCount) return;
  MotionDataSlot& s = asset_manager(base).motion[slot];
  if (s.state == kSlotIdle) return;
  cancel_loads(ctx, base, motion_file1(base, slot));
  cancel_loads(ctx, base, motion_file2(base, slot));
  reset_motion_slot(s);
}

// Releases motion data slot r3 (4 or more: nothing): cancelled, reset and
// both buffers forgotten in the loaded-resource table.
PPC_FUNC_IMPL(__imp__sub_8266D330) {
  const uint32_t slot = r32(ctx.r3);
  if (slot >= kCharacterSlotCount) return;
  sub_8266D2A8(ctx, base);
  reset_motion_slot(asset_manager(base).motion[slot]);
  forget_buffer(ctx, base, motion_file1(base, slot));
  forget_buffer(ctx, base, motion_file2(base, slot));
}
