// Start requests of a slot's two motion layers. The requests (and start
// hints) game code leaves in the character state restart a layer; on the
// frame of a start the per-start state of the controller is cleared, the
// secondary channels and the gaze are reset, the cross-fade into the new
// motion is armed for a length that depends on the scene event and the
// character's action, and the body transition is prepared. Frames without a
// start only count the frames since the last one.
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kZero = 0x823E9434;  // single-precision 0 of the game image

// Character state fields.
constexpr uint32_t kMotionSlot = 3;              // u8, selects the 588-byte motion record
constexpr uint32_t kHold = 11;                   // u8, no cross-fade while set
constexpr uint32_t kRequests[2] = {56, 57};      // u8: 0 none, 1 start alone, 2 start
constexpr uint32_t kStartByte60 = 60;            // u8, cleared on a start
constexpr uint32_t kFrameByte61 = 61;            // u8, cleared every frame
constexpr uint32_t kActionState = 62;            // u8
constexpr uint32_t kActionId = 64;               // u16
constexpr uint32_t kStartByte73 = 73;            // u8, cleared on a start
constexpr uint32_t kTransitionRequest = 76;      // u8
constexpr uint32_t kTransitionLength = 78;       // u16
constexpr uint32_t kTransitionOffset = 80;       // f32 x 3
constexpr uint32_t kStartHints[2] = {116, 120};  // f32, K0 = none

// The slot's two motion players and the fields of a partner layer's set-up state.
constexpr uint32_t kLayerPlayers[2] = {0x834271A0, 0x83427230};
constexpr uint32_t kPlayerSize = 288;
constexpr uint32_t kPlayerSetUp = 124;    // u8, 1 = set up and not started since
constexpr uint32_t kPlayerRunning = 125;  // u8 x 4 (+125..+128), cleared
constexpr uint32_t kPlayerState = 130;    // u8

// Character body of a slot and its transition fields.
constexpr uint32_t kBodies = 0x8342CA30;
constexpr uint32_t kBodySize = 412;
constexpr uint32_t kBodyOffset = 48;   // f32 x 3
constexpr uint32_t kBodyLength = 376;  // u16
constexpr uint32_t kBodyFrame = 378;   // u16
constexpr uint32_t kBodyTimers = 392;  // u16 x 2
constexpr uint32_t kBodyByte396 = 396;
constexpr uint32_t kBodyByte399 = 399;
constexpr uint32_t kBodyByte408 = 408;
constexpr uint32_t kBodyTransition = 411;  // u8, transition active

// Per-slot command bytes of the motion-command executor, cleared on a start.
constexpr uint32_t kCommandBytes[3] = {0x8342C9F4, 0x8342CA28, 0x8342CA14};

// Gaze state that a start releases unless a script renewed it this frame.
constexpr uint32_t kStamp = 0x833B8DE4;
constexpr uint32_t kGazeRecords = 0x8342D200;  // 112 bytes per slot
constexpr uint32_t kGazePaths = 0x8342D3D0;    // 32 bytes per slot
constexpr uint32_t kGazePathStamps = 0x8342D3C0;

// Motion record of the model instance layer.
constexpr uint32_t kMotionRecords = 0x833A2F18;
constexpr uint32_t kMotionRecordSize = 588;
constexpr uint32_t kMotionRecordFlag = 540;

constexpr uint32_t kFadeInhibit = 0x833B7452;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kGameMode = 0x833B851B;
constexpr uint32_t kViewMode = 0x833B4C68;

// Routines reached through their guest addresses.
constexpr uint32_t kLayerStart = 0x8250FC50;
constexpr uint32_t kSecondaryChannels = 0x82517CF0;
constexpr uint32_t kPendingMotion = 0x824B25A0;

void start_layer(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t layer) {
  ctx.r3 = slot;
  ctx.r4 = layer;
  ctx.r5 = layer;
  guest::call_indirect(ctx, base, kLayerStart);
}

// The partner layer of a layer started alone returns to its set-up state.
void return_to_set_up(uint8_t* base, uint32_t player) {
  kCurrentPlayer(base) = player;
  store_u8(base, player + kPlayerSetUp, 1);
  guest::fill_guest(base, player + kPlayerRunning, 0, 4);
  store_u8(base, player + kPlayerState, 0);
}

bool event_active(const uint8_t* base) { return load_u32(base, kEventActive) != 0; }

// Fade arming by the scene event and the character's action (C+66 and C+68
// still hold the previous frame's action).
void arm_fade(const uint8_t* base, uint32_t state, MotionController& c) {
  const uint32_t event = load_u32(base, kEventId);
  if (load_u8(base, kFadeInhibit) != 0) {
    c.fadeArm = 0;
  } else if (event_active(base) && event == 0) {
    const uint8_t action_state = load_u8(base, state + kActionState);
    const uint32_t action = load_u16(base, state + kActionId);
    switch (action_state) {
      case 0: {
        c.fadeArm = 1;
        if (c.useRequestedLength != 0) {
          c.fadeLength = c.requestedFadeLength.get();
          break;
        }
        c.fadeLength = 5;
        const uint32_t previous = c.lastAction.get();
        if (action >= 18 && action <= 33 && (action == previous || action == previous + 8)) {
          c.fadeArm = 0;
          c.fadeLength = 0;
        }
        break;
      }
      case 1:
        if (action != 58 || c.lastActionClass == 1) {
          c.fadeArm = 1;
          c.fadeLength = 3;
        }
        break;
      case 2:
      case 3:
        c.fadeArm = 1;
        c.fadeLength = 3;
        break;
      case 4:
        c.fadeArm = 1;
        c.fadeLength = action == 532 ? 10 : 3;
        break;
      default: c.fadeArm = 0; break;
    }
  } else if (c.useRequestedLength != 0) {
    c.fadeArm = 1;
    c.fadeLength = c.requestedFadeLength.get();
  }
  if (event_active(base) && event == 3) {
    c.fadeArm = 1;
    c.fadeLength = 3;
  }
}

void prepare_body(uint8_t* base, uint32_t slot, uint32_t state) {
  const uint32_t body = kBodies + kBodySize * slot;
  const uint8_t request = load_u8(base, state + kTransitionRequest);
  if (request != 0) {
    store_u16(base, body + kBodyFrame, 0);
    store_u16(base, body + kBodyLength, load_u16(base, state + kTransitionLength));
    guest::copy_guest(base, body + kBodyOffset, state + kTransitionOffset, 12);
  }
  store_u8(base, body + kBodyTransition, request);
  store_u16(base, body + kBodyTimers, 30);
  store_u16(base, body + kBodyTimers + 2, 30);
  store_u8(base, body + kBodyByte396, 2);
  store_u8(base, body + kBodyByte399, 0x80);
  store_u8(base, body + kBodyByte408, 0);
}

// Everything a start resets; q0 and q1 are the two requests as taken this frame.
void on_start(PPCContext& ctx, uint8_t* base, uint32_t slot, MotionController& c, uint8_t q0,
              uint8_t q1) {
  const uint32_t state = character_state(slot);
  store_u8(base, state + kRequests[0], 0);
  store_u8(base, state + kRequests[1], 0);
  store_u8(base, state + kStartByte60, 0);
  for (uint32_t bytes : kCommandBytes) store_u8(base, bytes + slot, 0);
  if (c.firstStart != 0) {
    c.firstStart = 0;
    c.firstStartResult = 0;
  } else {
    c.firstStartResult = 1;
  }
  store_u8(base, state + kStartByte73, 0);
  if (q0 != 0) c.startedLayers |= 1;
  if (q1 != 0) c.startedLayers |= 2;
  c.facingOffset = 0;
  c.contactSoundRequest = 0;
  c.contactSoundState = 0;
  c.startByte76 = 0;
  c.startByte77 = 0;
  c.startByte73 = 0;
  c.rootStepDelay = 0;
  c.command21Bytes[0] = 0;
  c.command21Bytes[1] = 0;

  // Secondary channels back to motion 0, unless an event's action carries on.
  ctx.r3 = 0;
  sub_824FE498(ctx, base);
  const bool carries_on = guest::r32(ctx.r3) != 0 &&
                          load_u8(base, state + kActionState) == c.lastActionClass &&
                          c.lastActionClass >= 1 && c.lastActionClass <= 4;
  if (!carries_on) {
    ctx.r3 = slot;
    ctx.r4 = 2;
    ctx.r5 = 0;
    ctx.r6 = guest::sign_extend(-1);
    guest::call_indirect(ctx, base, kSecondaryChannels);
    if (c.countdown.get() == 0) {
      ctx.r3 = slot;
      ctx.r4 = guest::sign_extend(-1);
      ctx.r5 = guest::sign_extend(-1);
      guest::call_indirect(ctx, base, kPendingMotion);
      c.recordedMotion = 0;
    }
  }

  const uint32_t stamp = load_u32(base, kStamp);
  const uint32_t gaze = kGazeRecords + 112 * slot;
  if (load_u32(base, gaze + 40) != stamp) store_u32(base, gaze + 32, 0);
  const uint32_t path = kGazePaths + 32 * slot;
  if (load_u32(base, kGazePathStamps + 4 * slot) != stamp) store_u32(base, path + 24, 0);
  store_u32(base, path + 16, 0);

  const uint32_t record = kMotionRecords + kMotionRecordSize * load_u8(base, state + kMotionSlot);
  const int8_t mode = static_cast<int8_t>(load_u8(base, kGameMode));
  if (mode == 5)
    store_u32(base, record + kMotionRecordFlag, 1);
  else if (mode == 2 && load_u8(base, kViewMode) != 1)
    store_u32(base, record + kMotionRecordFlag, 0);

  c.layerMix = (q0 == 2 || q1 == 2) ? 2 : 0;
  c.fadeKind = 0;
  arm_fade(base, state, c);

  c.fadeSnapshot = 0;
  c.fadeRunning = 0;
  c.requestedFadeLength = 0;
  c.useRequestedLength = 0;
  c.restartMarker = 0;
  c.startByte79 = 0;
  prepare_body(base, slot, state);
  c.framesSinceStart = 1;
}

}  // namespace

// Start requests of slot r3 with its MotionController at r4. A request 1 of
// layer 0 wins over any request of layer 1 on the same frame; a start hint
// other than K0 turns an absent request into request 1.
PPC_FUNC_IMPL(__imp__sub_8250D7A0) {
  const uint32_t slot = guest::r32(ctx.r3);
  MotionController& c = guest::at<MotionController>(base, guest::r32(ctx.r4));
  const uint32_t state = character_state(slot);
  const float zero = load_f32(base, kZero);

  uint8_t q[2];
  for (uint32_t layer : {0u, 1u}) {
    q[layer] = load_u8(base, state + kRequests[layer]);
    if (!(load_f32(base, state + kStartHints[layer]) == zero) && q[layer] == 0) q[layer] = 1;
  }
  if (q[0] == 1) {
    start_layer(ctx, base, slot, 0);
    return_to_set_up(base, kLayerPlayers[1] + kPlayerSize * slot);
  } else if (q[1] == 1) {
    start_layer(ctx, base, slot, 1);
    return_to_set_up(base, kLayerPlayers[0] + kPlayerSize * slot);
  } else {
    if (q[0] == 2) start_layer(ctx, base, slot, 0);
    if (q[1] == 2) start_layer(ctx, base, slot, 1);
  }
  if (q[0] == 0 && q[1] == 0)
    c.framesSinceStart = static_cast<uint16_t>(c.framesSinceStart.get() + 1);
  else
    on_start(ctx, base, slot, c, q[0], q[1]);

  if (load_u8(base, state + kHold) != 0) {
    c.fadeArm = 0;
    c.fadeRunning = 0;
    c.fadeSnapshot = 0;
  }
  store_u8(base, state + kFrameByte61, 0);
  c.lastActionClass = load_u8(base, state + kActionState);
  c.lastAction = load_u16(base, state + kActionId);
}
