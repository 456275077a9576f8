// Layer start and end-of-frame update of a slot's motion layers: the start
// resets the layer's player for the motion the game placed in the character
// state (keeping the phase of cyclic action motions from one action to the
// next); the end-of-frame update advances the playback clock, stops a motion
// that has run out and decides whether a finished layer repeats, holds its
// last pose or hands its pending turn to the body.
#include "scene/character_motion/motion_players.h"
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kClockBias = 0x823EBBA4;  // added to every clock step
constexpr uint32_t kFrameStep = 0x833B84CC;  // f32 frame step of the game clock
constexpr uint32_t kPlayMode = 0x833B851B;   // u8; 2 = finished layers hold their pose
constexpr uint8_t kHoldPlayMode = 2;
constexpr uint32_t kSceneEventActive = 0x834204BC;
constexpr uint32_t kSceneEventId = 0x833B7454;

// Action phase table: entry for action id 10 + n at 4 * n; byte +0 cycle
// length, byte +3 phase offset (both signed frames).
constexpr uint32_t kActionPhases = 0x82BE4058;
constexpr uint16_t kFirstAction = 10;
constexpr uint16_t kLastAction = 25;
constexpr uint16_t kFirstOffsetAction = 18;  // from here the phase carries over by cycle

// Character state fields.
constexpr uint32_t kSpeedFactor = 44;            // f32
constexpr uint32_t kLayerSpeedFactor = 48;       // f32
constexpr uint32_t kLayer1Motion = 54;           // u16
constexpr uint32_t kMirrorRequest = 58;          // u8
constexpr uint32_t kScriptFlag59 = 59;           // u8
constexpr uint32_t kLayerFinished = 60;          // u8
constexpr uint32_t kLayerIdle = 61;              // u8
constexpr uint32_t kActionId = 64;               // u16
constexpr uint32_t kScriptFlag69 = 69;           // u8
constexpr uint32_t kScriptFlag70 = 70;           // u8
constexpr uint32_t kStartHints[2] = {116, 120};  // f32, zero = none

// Character body of a slot.
constexpr uint32_t kBodies = 0x8342CA30;
constexpr uint32_t kBodySize = 412;
constexpr uint32_t kBodyPendingTurn = 368;  // s32
constexpr uint32_t kBodyFacingTaken = 410;  // u8

uint32_t body(uint32_t slot) { return kBodies + kBodySize * slot; }

struct ActionPhase {
  int32_t length;
  int32_t offset;
};
ActionPhase action_phase(const uint8_t* base, uint16_t action) {
  const uint32_t entry = kActionPhases + 4 * (action - kFirstAction);
  return {static_cast<int8_t>(load_u8(base, entry)), static_cast<int8_t>(load_u8(base, entry + 3))};
}
bool is_action(uint16_t id) { return id >= kFirstAction && id <= kLastAction; }

}  // namespace

// Lowest start frame of a new action motion (r3 = the slot's controller,
// r4 = its character state, r5 = the player): while scene event 0 runs and
// one volleyball action follows another, the new motion picks up the phase
// of the previous one, so that cyclic actions continue without a jump.
PPC_FUNC_IMPL(__imp__sub_8250FFF0) {
  const uint32_t controller = r32(ctx.r3), state = r32(ctx.r4), player = r32(ctx.r5);
  if (load_u32(base, kSceneEventActive) == 0 || load_u32(base, kSceneEventId) != 0) return;
  const uint16_t a = load_u16(base, state + kActionId);
  const uint16_t b = guest::at<MotionController>(base, controller).lastAction.get();
  if (!is_action(a) || !is_action(b)) return;
  const ActionPhase na = action_phase(base, a), pb = action_phase(base, b);
  MotionPlayer& p = motion_player(base, player);
  const int32_t prev = p.previousFrame.get();
  uint32_t s;
  if (a < kFirstOffsetAction) {
    s = static_cast<uint32_t>(prev) + 1;
  } else {
    const float x = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(prev) +
                                                            static_cast<uint32_t>(pb.offset))) /
                    static_cast<float>(pb.length);
    const int32_t k = guest::to_s32(x);
    const int32_t j = guest::to_s32((x - static_cast<float>(k)) * static_cast<float>(na.length));
    s = static_cast<uint32_t>(j) - static_cast<uint32_t>(na.offset) + 1;
  }
  p.lowestStartFrame =
      static_cast<int32_t>(s) < na.length - 3 ? static_cast<int16_t>(s) : int16_t{0};
}

// Starts layer r4 of slot r3 (made the current player) on the motion of the
// character state: r5 = 0 takes layer 0's motion and clears the state's
// script flags, non-zero layer 1's. Resets the player's clock and flags and
// asks for the motion script to start; the root reference restarts unless a
// start hint continues the motion last started on the layer.
PPC_FUNC_IMPL(__imp__sub_8250FC50) {
  const uint32_t slot = r32(ctx.r3), layer = r32(ctx.r4), source = r32(ctx.r5);
  const uint32_t player = motion_player_address(slot, layer);
  const uint32_t state = character_state(slot);
  const uint32_t controller = motion_controller_address(slot);
  MotionPlayer& p = motion_player(base, player);
  MotionController& mc = motion_controller(base, slot);
  p.finished = 0;
  p.pendingTurn = 0;
  p.started = 1;
  kCurrentPlayer(base) = player;
  p.flags = 0;
  uint16_t m;
  if (source == 0) {
    m = load_u16(base, state + kLayer0Motion);
    store_u8(base, state + kLayerFinished, 0);
    store_u8(base, state + kScriptFlag69, 0);
    store_u8(base, state + kScriptFlag59, 0);
    store_u8(base, state + kScriptFlag70, 0);
  } else {
    m = load_u16(base, state + kLayer1Motion);
  }
  p.motion = m;
  p.lowestStartFrame = 0;
  ctx.r3 = controller;
  ctx.r4 = state;
  ctx.r5 = player;
  sub_8250FFF0(ctx, base);
  p.timeBaseFrame = 1;
  p.frame = 0;
  p.resumeFrame = 0;
  p.timeBase = load_f32(base, kOne);
  p.rate = load_f32(base, kOne);
  p.stopRequest = 0;
  for (uint8_t& flag : p.executorFlags) flag = 0;
  for (auto& v : p.rootAccum) v = load_f32(base, kZero);
  p.previousMirror = p.mirror;
  p.mirror = load_u8(base, state + kMirrorRequest) != 0 ? 1 : 0;
  if (source == 0) {
    const float hint = load_f32(base, state + kStartHints[layer != 0]);
    const uint16_t motion = load_u16(base, state + (layer != 0 ? kLayer1Motion : kLayer0Motion));
    const bool continues = hint != load_f32(base, kZero) && motion == mc.lastMotion[layer != 0];
    if (!continues) {
      for (auto& v : p.rootReference) v = load_f32(base, kZero);
    }
  }
  p.rebaseFrame = load_f32(base, kZero);
  p.waitFrame = 0;
  p.word100 = 0;
  p.word116 = 0;
  p.word118 = 0;
  p.frameSync = 0;
  p.state = 0;
  p.holdLastPose = load_u8(base, kPlayMode) == kHoldPlayMode ? 1 : 0;
  for (uint8_t& flag : p.blockFlags) flag = 0;
  p.scriptRunning = 0;
  p.scriptStart = 1;
  p.playing = 0;
  p.startRequest = 0;
  store_u8(base, body(slot) + kBodyFacingTaken, 0);
}

// End-of-frame update of layer r4 of slot r3 (made the current player): a
// finished layer waits for its restart. Otherwise a stop request ends the
// script and the motion, the clock advances while either runs, a motion past
// its last frame stops, and a layer with neither running repeats, holds its
// last pose or finishes; a finished layer hands its pending turn to the body
// once (mirrored turns negated).
PPC_FUNC_IMPL(__imp__sub_8250FE28) {
  const uint32_t slot = r32(ctx.r3), layer = r32(ctx.r4);
  const uint32_t player = motion_player_address(slot, layer);
  const uint32_t state = character_state(slot);
  kCurrentPlayer(base) = player;
  MotionPlayer& p = motion_player(base, player);
  MotionController& mc = motion_controller(base, slot);
  if (p.finished != 0) return;
  if (p.stopRequest != 0) {
    p.scriptRunning = 0;
    p.playing = 0;
    p.stopRequest = 0;
  }
  if (p.playing == 1 || p.scriptRunning == 1) {
    const float speed = p.rate.get() * load_f32(base, state + kLayerSpeedFactor) *
                        load_f32(base, state + kSpeedFactor);
    const float d = guest::fma(speed, load_f32(base, kFrameStep), load_f32(base, kClockBias));
    p.timeBase = p.timeBase.get() + d;
    p.time = p.timeBase.get();
    const int32_t whole = guest::to_s32(p.time.get());
    p.timeBaseFrame = whole;
    p.frame = whole;
  }
  if (p.timeBaseFrame.get() > static_cast<int32_t>(p.frameCount.get())) p.playing = 0;
  if (p.playing == 0 && p.scriptRunning == 0) {
    store_u8(base, state + kLayerIdle, 1);
    if (p.state != 0) {
      p.scriptRunning = 0;
      p.scriptStart = 1;
      p.playing = 0;
      p.startRequest = 0;
      mc.startByte73 = 0;
      mc.rootStepDelay = 1;
      for (auto& v : p.rootAccum) v = load_f32(base, kZero);
      p.state = kStateRepeat;
    } else if (p.holdLastPose == 0) {
      mc.fadeKindIndex = static_cast<int8_t>(mc.startByte79);
      p.finished = 1;
    }
  }
  if (p.finished != 0 && (p.flags.get() & 1) == 0) {
    store_u8(base, state + kLayerFinished, 1);
    mc.firstStart = 1;
    const int16_t turn = p.pendingTurn.get();
    if (turn != 0) {
      const int32_t handed = p.mirror != 0 ? -int32_t{turn} : int32_t{turn};
      store_u32(base, body(slot) + kBodyPendingTurn, static_cast<uint32_t>(handed));
      p.pendingTurn = 0;
    }
  }
}
