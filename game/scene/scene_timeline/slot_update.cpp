// The per-update work of a track slot: the update itself (timeline, pending
// request, mode behaviour, framing, pose publication, pad, post-steps and
// matrices), the application of a pending mode request, the mode dispatcher
// and the default camera of mode 1.
#include "orun/logging.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// Enable words of the casino camera hook.
constexpr uint32_t kCasinoHookEnable = 0x834204BC;
constexpr uint32_t kCasinoHookBlock = 0x833B7454;

// The script table: the count of scripts, and the word that holds the
// address of the array of script addresses (indexed by script number).
constexpr uint32_t kScriptCount = 0x82E15A08;
constexpr uint32_t kScriptTable = 0x82E15A0C;

// The default camera's goal pose: height and field of view.
constexpr uint32_t kDefaultHeight = 0x8228BD04;
constexpr uint32_t kDefaultFieldOfView = 0x823EB8FC;

// The mode whose behaviour runs the shared post-steps itself.
constexpr int32_t kModeWithoutPostSteps = 17;
constexpr int32_t kOrbitRestartMode = 2;

// The camera behaviour of each mode, by guest address; 0 = none. Mode 2 is the
// dispatcher's own (orbit restart).
constexpr uint32_t kModeBehaviours[kHighestMode + 1] = {
    0,                                                  // 0
    0x8241EDA0,                                         // 1 default camera
    0,                                                  // 2 orbit restart, below
    0x82424558,                                         // 3 script mode
    0x8242F530,                                         // 4
    0x824300C0,                                         // 5
    0,                                                  // 6
    0x82430208,                                         // 7
    0x82430628,                                         // 8
    0x8242CBD0,                                         // 9
    0x8242E268,                                         // 10
    0x82429CA8,                                         // 11
    0x8242E3F8,                                         // 12
    0x82427430,                                         // 13
    0x82431348,                                         // 14 casino camera
    0x82427E28,                                         // 15
    0x8242C718,                                         // 16
    0x8242AD90,                                         // 17
    0,          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 18 to 31
    0x82424820,                                         // 32
    0,          0, 0, 0, 0, 0,                          // 33 to 38
    0x8241EEE8,                                         // 39
    0,          0,                                      // 40, 41
    0x82426F70,                                         // 42
};

spdlog::logger* log() { return orun::GetCategoryLogger("scene"); }

// What mode 1 and mode 2 do when they start: default framing, the framing
// enabled with the orbit derived from eye and target, and the behaviour
// words cleared.
void restart_framing(PPCContext& ctx, uint8_t* base, uint32_t address, bool default_camera) {
  ctx.r3 = address;
  sub_8241ABD8(ctx, base);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  slot.autoShot = default_camera ? 1 : 0;
  slot.mode_word = 0;
  slot.moveTriggerEnable = default_camera ? 1 : 0;
  slot.moveTriggerBlock = 0;
  slot.framing_selector = 1;
  slot.orbit_direction = 1;
  for (int i : {0, 1, 2, 4}) slot.mode_state[i] = 0;  // +3460, +3464, +3468, +3476
  slot.scriptOffsetOn = 1;
}

// Selects script n of the script table for a script-mode request. A number
// outside the table is refused: the slot keeps the script it has.
void select_script(uint8_t* base, SceneTrackSlot& slot, int32_t n) {
  if (n < 0) n = 0;
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kScriptCount));
  if (n >= count) {
    ORUN_LOG_WARN_LIMITED(log(), "scene timeline slot {}: script {} requested, the table holds {}",
                          static_cast<int32_t>(slot.slotIndex), n, count);
    return;
  }
  slot.script_number = n;
  slot.objectCommandPointer = guest::load_u32(base, guest::load_u32(base, kScriptTable) + 4 * n);
}

}  // namespace

// ---- Slot update: r3 = slot. Does nothing for an inactive slot. Otherwise,
// in this order: pose bookkeeping, the timeline step (which may post a
// request), the casino hook, the display pass, the pending request; unless the
// player is paused, the current-slot flag, the mode behaviour and the framing
// step; then the orbit consistency of source, its publication to evaluated,
// the pad sampling, the post-steps (not in mode 17) and the camera matrices.
PPC_FUNC_IMPL(__imp__sub_8241A630) {
  const uint32_t address = r32(ctx.r3);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  if (slot.active == 0) return;
  slot.moveTrigger = 0;

  const auto run = [&](void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = address;
    routine(ctx, base);
  };
  run(sub_8241CD58);
  run(sub_8241D038);
  if (guest::load_u32(base, kCasinoHookEnable) != 0 &&
      guest::load_u32(base, kCasinoHookBlock) == 0) {
    run(sub_82431050);
  }
  if (slot.autoShot != 0) run(sub_8241B1E0);
  run(sub_8241B640);

  const uint32_t player = kTimelinePlayerAddress(base);
  const auto& timeline_player = guest::at<SceneTimelinePlayer>(base, player);
  if (timeline_player.holdThisUpdate == 0) {
    if (timeline_player.currentSlot == slot.slotIndex) slot.current_slot = 1;
    run(sub_8241EB78);
    run(sub_8241B748);
  }

  ctx.r3 = address;
  ctx.r4 = guest::sign_extend(slot.orbit_direction);
  sub_8241D278(ctx, base);
  guest::copy_guest(base, address + offsetof(SceneTrackSlot, camera), address, sizeof(CameraView));

  ctx.r3 = address;
  ctx.r4 = guest::sign_extend(slot.constraintMode);
  ctx.r5 = 1;
  sub_8241E330(ctx, base);

  if (slot.mode != kModeWithoutPostSteps) {
    run(sub_8241BFE0);
    run(sub_8241BC30);
    run(sub_8241C360);
  }
  run(sub_8241AF08);
}

// ---- Pending mode request: r3 = slot. Takes the requested mode (44: back to
// the saved mode), the mode argument and, in the script mode, the script the
// block selects; raises the restart flags the block's kind asks for, and the
// mode-change flags when the mode differs from the one before.
PPC_FUNC_IMPL(__imp__sub_8241B640) {
  auto& slot = guest::at<SceneTrackSlot>(base, r32(ctx.r3));
  if (slot.shotParamsSet == 0) return;
  const int32_t old = slot.mode;
  slot.mode = slot.shotKind;
  slot.previous_mode = old;
  if (slot.mode == kSavedModeRequest) slot.mode = slot.defaultShotKind;

  const ModeRequest& request = slot.shotParams;
  const int32_t kind = request.restart_kind;
  if (kind != 0) {
    const uint32_t flags = request.flags;
    if (slot.mode == kScriptMode) {
      if ((flags & kRequestTakeArgument) != 0) slot.mode_argument = request.mode_argument;
      if ((flags & kRequestSelectScript) != 0) select_script(base, slot, request.script_number);
    } else if (flags == kRequestTakeArgument) {
      slot.mode_argument = request.mode_argument;
    }
    if (kind == 1 || kind == 4) {
      slot.moveTrigger = 1;
      slot.restartRequest = 1;
    } else if (kind == 2) {
      slot.mode_reentered = 1;
    }
  }
  slot.shotParamsSet = 0;
  if (slot.mode != slot.previous_mode) {
    slot.restartRequest = 1;
    slot.current_slot = 0;
    slot.moveTrigger = 1;
  }
}

// ---- Mode dispatcher: r3 = slot. Runs the camera behaviour of the slot's
// mode (none for modes without one and above 42), then clears the
// mode-entered and mode-re-entered flags. Mode 2 restarts the orbit framing
// when it is entered.
PPC_FUNC_IMPL(__imp__sub_8241EB78) {
  const uint32_t address = r32(ctx.r3);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  const uint32_t mode = static_cast<uint32_t>(static_cast<int32_t>(slot.mode));
  if (mode == kOrbitRestartMode) {
    if (slot.restartRequest != 0) restart_framing(ctx, base, address, false);
  } else if (mode <= static_cast<uint32_t>(kHighestMode) && kModeBehaviours[mode] != 0) {
    ctx.r3 = address;
    guest::call_indirect(ctx, base, kModeBehaviours[mode]);
  }
  slot.mode_reentered = 0;
  slot.restartRequest = 0;
}

// ---- Default camera (mode 1): r3 = slot. On entry it restarts the framing
// with the display pass on; every update it sets the goal pose: eye at the
// default height and the slot's default distance on +z, target at the same
// height above the origin, the default field of view and no roll.
PPC_FUNC_IMPL(__imp__sub_8241EDA0) {
  const uint32_t address = r32(ctx.r3);
  auto& slot = guest::at<SceneTrackSlot>(base, address);
  if (slot.restartRequest != 0) restart_framing(ctx, base, address, true);
  const float k0 = guest::load_f32(base, kK0);
  const float height = guest::load_f32(base, kDefaultHeight);
  const float distance = slot.default_distance;
  CameraView& goal = slot.secondCamera;
  goal.eye = {k0, height, distance, k0};
  goal.target = {k0, height, k0, k0};
  goal.pitch = k0;
  goal.yaw = height;
  goal.orbit_c = distance;
  goal.distance = k0;
  goal.fieldOfView = guest::load_f32(base, kDefaultFieldOfView);
  goal.roll = k0;
}
