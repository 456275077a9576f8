// The per-frame motion pass of the four character slots and the reset of a
// slot's controller. Each active slot first takes the posture code of its
// girl's worn posture item, then runs the pipeline of the frame: start
// requests, the layers' commands, the cross-fade timer, the layers' sampling,
// pose composition and the root-motion step; in replay playback the recorded
// poses are played back instead.
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kZero = 0x823E9434;  // single-precision 0 of the game image

constexpr guest::Global<uint8_t> kMotionMode{0x833B745D};
constexpr uint8_t kReplayMode = 5;
constexpr uint32_t kGirlOfCharacter = 0x82BE4B58;  // u8 per character code
constexpr uint32_t kPostureCodes = 0x8342C9FC;     // u8 per slot
constexpr uint8_t kDefaultPosture = 3;             // a ready posture item of code 0
constexpr uint32_t kMirrorSigns = 0x833B87A4;      // s8 per slot: 1 or -1

// Character state fields.
constexpr uint32_t kLayer1Motion = 54;           // u16
constexpr uint32_t kRestartMarker = 59;          // u8, set for one extra frame
constexpr uint32_t kStartHints[2] = {116, 120};  // f32, K0 = none

// Layer-0 motion player of a slot and its mirror byte.
constexpr uint32_t kLayer0Players = 0x834271A0;
constexpr uint32_t kPlayerSize = 288;
constexpr uint32_t kPlayerMirror = 133;

// Output pose area of a slot: three pose blocks.
constexpr uint32_t kPoseAreas = 0x83426378;
constexpr uint32_t kPoseAreaSize = 756;

// Steps of the pipeline, reached through their guest addresses.
constexpr uint32_t kStartRequests = 0x8250D7A0;
constexpr uint32_t kCrossFade = 0x8250DCF0;
constexpr uint32_t kComposition = 0x8250DF88;
constexpr uint32_t kRootStep = 0x8250E0D8;
constexpr uint32_t kLayerReset = 0x8250FA38;
constexpr uint32_t kLayerCommands = 0x8250FB18;
constexpr uint32_t kLayerSampling = 0x8250FBB0;
constexpr uint32_t kLayerClock = 0x8250FE28;
constexpr uint32_t kReplayPlayback = 0x8250E7A0;

constexpr uint8_t kMarkerSet = 1;
constexpr uint8_t kMarkerClearNext = 2;

// A step taking the slot and its controller.
void controller_step(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t slot) {
  ctx.r3 = slot;
  ctx.r4 = motion_controller_address(slot);
  guest::call_indirect(ctx, base, routine);
}
// A step run for layer 0, then layer 1.
void layer_steps(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t slot) {
  for (uint32_t layer : {0u, 1u}) {
    ctx.r3 = slot;
    ctx.r4 = layer;
    guest::call_indirect(ctx, base, routine);
  }
}

// The posture code of the slot's girl: 0 without a ready posture item.
void refresh_posture(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t girl =
      load_u8(base, kGirlOfCharacter + load_u8(base, character_state(slot) + kCharacterId));
  ctx.r3 = girl;
  ctx.r4 = 32;
  sub_82504000(ctx, base);
  uint8_t code = 0;
  if (guest::r32(ctx.r3) != 0) {
    ctx.r3 = girl;
    sub_82503C08(ctx, base);
    code = static_cast<uint8_t>(ctx.r3);
    if (code == 0) code = kDefaultPosture;
  }
  store_u8(base, kPostureCodes + slot, code);
}

}  // namespace

// Motion pass of the frame: every active slot gets its posture code and runs
// the normal pipeline, or the replay playback in motion mode 5.
PPC_FUNC_IMPL(__imp__sub_8250D530) {
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    ctx.r3 = slot;
    sub_82511FA8(ctx, base);
    if (static_cast<uint8_t>(ctx.r3) == 0) continue;
    refresh_posture(ctx, base, slot);
    ctx.r3 = slot;
    if (kMotionMode(base) == kReplayMode)
      guest::call_indirect(ctx, base, kReplayPlayback);
    else
      sub_8250D5F8(ctx, base);
  }
}

// Normal pipeline of slot r3. The current-controller word names the slot's
// controller while it runs; the restart marker of the character state lasts
// one frame longer than the command that set it, and the start hints last
// one frame.
PPC_FUNC_IMPL(__imp__sub_8250D5F8) {
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t state = character_state(slot);
  MotionController& c = motion_controller(base, slot);
  kCurrentController(base) = motion_controller_address(slot);

  controller_step(ctx, base, kStartRequests, slot);
  layer_steps(ctx, base, kLayerCommands, slot);
  controller_step(ctx, base, kCrossFade, slot);
  layer_steps(ctx, base, kLayerSampling, slot);
  controller_step(ctx, base, kComposition, slot);
  controller_step(ctx, base, kRootStep, slot);

  const bool mirrored = load_u8(base, kLayer0Players + kPlayerSize * slot + kPlayerMirror) != 0;
  store_u8(base, kMirrorSigns + slot, mirrored ? 0xFF : 1);

  if (c.restartMarker == kMarkerSet) {
    c.restartMarker = kMarkerClearNext;
    store_u8(base, state + kRestartMarker, 1);
  } else if (c.restartMarker == kMarkerClearNext) {
    c.restartMarker = 0;
    store_u8(base, state + kRestartMarker, 0);
  }

  layer_steps(ctx, base, kLayerClock, slot);

  if (c.countdown.get() != 0) c.countdown = static_cast<uint16_t>(c.countdown.get() - 1);
  if (c.startedLayers & 1) c.lastMotion[0] = load_u16(base, state + kLayer0Motion);
  if (c.startedLayers & 2) c.lastMotion[1] = load_u16(base, state + kLayer1Motion);

  kCurrentController(base) = 0;
  const uint32_t zero = load_u32(base, kZero);
  store_u32(base, state + kStartHints[1], zero);
  store_u32(base, state + kStartHints[0], zero);
}

// Reset of slot r3's controller: output pose the slot's first pose block, no
// cross-fade, no motion or action remembered, then both layers reset.
PPC_FUNC_IMPL(__imp__sub_8250D470) {
  const uint32_t slot = guest::r32(ctx.r3);
  MotionController& c = motion_controller(base, slot);
  const uint32_t zero = load_u32(base, kZero);
  const uint32_t address = motion_controller_address(slot);
  store_u32(base, address + offsetof(MotionController, resetWord104), zero);
  store_u32(base, address + offsetof(MotionController, resetWord112), zero);
  c.outputPose = kPoseAreas + kPoseAreaSize * slot;
  c.fadeSnapshot = 0;
  c.startByte79 = 0;
  c.fadeKindIndex = 0;
  c.fadeKind = 0;
  c.lastAction = 0;
  c.lastActionClass = 7;
  c.firstStart = 1;
  c.startedLayers = 0;
  c.lastMotion[0] = 0x0FFF;
  c.lastMotion[1] = 0x0FFF;
  c.countdown = 0;
  layer_steps(ctx, base, kLayerReset, slot);
  kCurrentController(base) = 0;
}
