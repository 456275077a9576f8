// The character motion task (script task 9): once per frame it resets slots
// whose character or motion mode changed, then, unless the game is paused,
// runs the motion update, root motion and bones, ball attachment and the
// motion finish of the four character slots, and yields to the scheduler.
#include "core/game_flow/game_flow.h"
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

namespace cm = velra::game::character_motion;

namespace {

using guest::Global;
using guest::load_u8;
using guest::store_u32;
using guest::store_u8;

constexpr Global<uint8_t> kPauseByte{0x833B74B1};
constexpr Global<uint8_t> kMotionMode{0x833B745D};
constexpr Global<uint8_t> kViewMode{0x833B4C68};
constexpr Global<guest::be<int32_t>> kEventActive{0x834204BC};
constexpr Global<guest::be<int32_t>> kEventId{0x833B7454};
constexpr uint8_t kReplayMode = 5;

// Per-slot arrays and flags of the motion control block.
constexpr uint32_t kStartBytes = 0x8342C9F4;  // u8 x 4
constexpr Global<guest::be<int32_t>> kResetMarker{0x8342C9F8};
constexpr uint32_t kSlotWordsA = 0x8342CA00;      // u32 x 4
constexpr uint32_t kFadeRequests = 0x8342CA10;    // u8 x 4, this frame only
constexpr uint32_t kCommandBytesB = 0x8342CA14;   // u8 x 4
constexpr uint32_t kSlotWordsB = 0x8342CA18;      // u32 x 4
constexpr uint32_t kCommandBytesA = 0x8342CA28;   // u8 x 4
constexpr uint32_t kSeenCharacters = 0x8342CA2C;  // u8 x 4, 0xFF = none
constexpr Global<uint8_t> kBallOffsetCaptured{0x834209F6};
constexpr Global<int8_t> kResetState{0x834209F7};  // -1 after set-up, 1 after a full reset
constexpr Global<uint8_t> kSeenMotionMode{0x83420D12};
constexpr Global<uint8_t> kFirstFrame{0x83420D13};

// Gaze path records cleared with the motion state.
constexpr uint32_t kGazePathState = 0x8342D3D0;
constexpr uint32_t kGazeKeyPairs = 0x8342D550;
constexpr uint32_t kGazePathPoints = 0x8342D650;

// Steps of the motion pipeline reached through their guest addresses.
constexpr uint32_t kMotionUpdate = 0x8250D530;
constexpr uint32_t kBallAttachment = 0x8250F890;
constexpr uint32_t kSlotReset = 0x8250D470;
constexpr uint32_t kPoseReset = 0x82513058;
constexpr uint32_t kGazeReset = 0x82518888;
constexpr uint32_t kRootMotionStep = 0x82510218;
constexpr uint32_t kBoneDispatch = 0x82513158;
constexpr uint32_t kPartnerSeparation = 0x825103C0;
constexpr uint32_t kBonePointHistory = 0x82510320;
constexpr uint32_t kReplayStep = 0x8250EAB0;
constexpr uint32_t kContactSounds = 0x8250E260;

void call(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  guest::call_indirect(ctx, base, routine);
}
void call_slot(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t slot) {
  ctx.r3 = slot;
  guest::call_indirect(ctx, base, routine);
}
bool is_active(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  ctx.r3 = slot;
  sub_82511FA8(ctx, base);
  return guest::r32(ctx.r3) != 0;
}
void fill(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size) {
  ctx.r3 = address;
  ctx.r4 = 0;
  ctx.r5 = size;
  sub_829F0480(ctx, base);
}

}  // namespace

// Task entry: sets the motion state up, then runs one motion frame per
// scheduler pass; never returns. Each pass ends the frame of its TaskRecord
// (wait 1, fresh flag cleared) and switches to the scheduler fiber.
PPC_FUNC_IMPL(__imp__sub_82511BB8) {
  sub_82511C28(ctx, base);
  for (;;) {
    sub_82511E00(ctx, base);
    if (kPauseByte(base) == 0) {
      call(ctx, base, kMotionUpdate);
      sub_82510130(ctx, base);
      call(ctx, base, kBallAttachment);
      sub_82511F00(ctx, base);
    }
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
}

// Set-up of the whole motion state: the four controllers cleared, every slot
// and its pose reset, the control block at its initial values, the gaze state
// reset and the gaze path records cleared.
PPC_FUNC_IMPL(__imp__sub_82511C28) {
  kSeenMotionMode(base) = 0xFF;
  kResetState(base) = -1;
  fill(ctx, base, cm::kMotionControllers, 116 * cm::kSlotCount);
  kBallOffsetCaptured(base) = 0;
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) call_slot(ctx, base, kSlotReset, slot);
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) call_slot(ctx, base, kPoseReset, slot);
  kFirstFrame(base) = 1;
  kResetMarker(base) = -1;
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) {
    store_u8(base, kSeenCharacters + slot, 0xFF);
    store_u8(base, kCommandBytesB + slot, 0);
    store_u8(base, kCommandBytesA + slot, 0);
    store_u8(base, kStartBytes + slot, 0);
    store_u32(base, kSlotWordsB + 4 * slot, 0);
    store_u32(base, kSlotWordsA + 4 * slot, 0);
    store_u8(base, kFadeRequests + slot, 0);
  }
  call(ctx, base, kGazeReset);
  fill(ctx, base, kGazePathState, 128);
  fill(ctx, base, kGazeKeyPairs, 256);
  fill(ctx, base, kGazePathPoints, 64);
}

// Change detection, every frame even while paused: a slot whose character id
// changed is reset with its pose; a change of the motion mode resets every
// character's model instances on the first change after set-up, and then on
// changes to mode 0, or to mode 1 once a reset has been made.
PPC_FUNC_IMPL(__imp__sub_82511E00) {
  const uint8_t mode = kMotionMode(base);
  bool full_reset = false;
  if (mode != kSeenMotionMode(base)) {
    const int8_t state = kResetState(base);
    full_reset = mode == 0 || state < 0 || (mode == 1 && state > 0);
  }
  kSeenMotionMode(base) = mode;
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) {
    const uint8_t id = load_u8(base, cm::character_state(slot) + cm::kCharacterId);
    if (id == load_u8(base, kSeenCharacters + slot)) continue;
    call_slot(ctx, base, kSlotReset, slot);
    call_slot(ctx, base, kPoseReset, slot);
    store_u8(base, kSeenCharacters + slot, id);
  }
  if (!full_reset) return;
  kResetState(base) = 1;
  kResetMarker(base) = -1;
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) {
    ctx.r3 = slot;
    sub_824B0F50(ctx, base);
  }
}

// Root motion (not in replay playback) and bone dispatch of every active
// slot, partner separation in the partner modes of an event's opening, and
// the bone point history of every slot.
PPC_FUNC_IMPL(__imp__sub_82510130) {
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) {
    if (!is_active(ctx, base, slot)) continue;
    if (kPauseByte(base) == 0 && kMotionMode(base) != kReplayMode) {
      call_slot(ctx, base, kRootMotionStep, slot);
    }
    call_slot(ctx, base, kBoneDispatch, slot);
  }
  const uint8_t mode = kMotionMode(base);
  if (kEventActive(base) != 0 && kEventId(base) == 0 && kViewMode(base) != 1 && mode >= 2 &&
      mode <= 4) {
    for (uint32_t first : {0u, 1u}) {
      ctx.r3 = first;
      ctx.r4 = first + 2;
      call(ctx, base, kPartnerSeparation);
    }
  }
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) {
    call_slot(ctx, base, kBonePointHistory, slot);
  }
}

// Motion finish of the frame: each active slot records its replay step, gets
// its motion facing (facing + the controller's offset, 16 bits) and its
// contact sounds; every slot's fade request of the frame is cleared, and the
// first frame after set-up is over.
PPC_FUNC_IMPL(__imp__sub_82511F00) {
  for (uint32_t slot = 0; slot < cm::kSlotCount; ++slot) {
    if (is_active(ctx, base, slot)) {
      call_slot(ctx, base, kReplayStep, slot);
      cm::kCurrentController(base) = 0;
      const uint32_t state = cm::character_state(slot);
      const uint32_t facing = guest::load_u32(base, state + cm::kFacing) +
                              cm::motion_controller(base, slot).facingOffset.get();
      store_u32(base, state + cm::kMotionFacing, facing & 0xFFFF);
      call_slot(ctx, base, kContactSounds, slot);
    }
    store_u8(base, kFadeRequests + slot, 0);
  }
  kFirstFrame(base) = 0;
}

// Active test: r3 = slot; r3 = 1 when the slot is present and the bank of its
// layer-0 motion is loaded and idle, else 0.
PPC_FUNC_IMPL(__imp__sub_82511FA8) {
  const uint32_t state = cm::character_state(guest::r32(ctx.r3));
  ctx.r3 = 0;
  if (load_u8(base, state + cm::kPresent) == 0) return;
  if (guest::load_u16(base, state + cm::kLayer0Motion) < cm::kSecondBankMotion) {
    const uint32_t record = cm::asset_slot_record(load_u8(base, state + cm::kAssetSlot));
    if (load_u8(base, record) != cm::kIdle || load_u8(base, record + 6) == cm::kIdle ||
        load_u8(base, record + 7) == cm::kIdle) {
      return;
    }
  } else if (cm::kSecondBankState(base) != cm::kIdle) {
    return;
  }
  ctx.r3 = 1;
}
