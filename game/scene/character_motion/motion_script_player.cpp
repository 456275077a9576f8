// The motion script player: the per-frame step that runs the commands due in
// the current frame and the executor of a single command, with the request of
// secondary-channel motions that two of its commands make.
#include <algorithm>
#include <iterator>

#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/motion_scripts.h"
#include "scene/character_motion/voice_commands.h"
#include "velra_pch.h"

namespace cm = velra::game::character_motion;
namespace sp = cm::script_player;

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

namespace {

constexpr uint32_t kZero = 0x823E9434;          // f32, also the mark of no resume frame
constexpr uint32_t kOne = 0x82063DE0;           // f32
constexpr uint32_t kValueScale = 0x82064494;    // f32, command 2
constexpr uint32_t kTurnScale = 0x8228A57C;     // f32, commands 57 and 58
constexpr uint32_t kContestScale = 0x821CB0B8;  // f32, command 67
constexpr uint32_t kMirrorMap = 0x82BDDEF4;     // u32 per value, command 21
constexpr uint32_t kFadeKinds = 0x82BE49F0;     // u8 pairs, command 83

// CharacterState fields.
constexpr uint32_t kStateRestart = 59;
constexpr uint32_t kStateRootLock = 93;
constexpr uint32_t kStateResumeFrames = 116;  // f32 for layer 0, then layer 1
// CharacterBody: blend direction bits.
constexpr uint32_t kBodies = 0x8342CA30;
constexpr uint32_t kBodyBlendBits = 399;

constexpr guest::Global<guest::be<int32_t>> kSceneEventId{0x833B7454};
constexpr guest::Global<guest::be<uint32_t>> kEventSlot{0x834D9988};
constexpr uint32_t kTimelinePlayer = 0x839BC0F0;
constexpr guest::Global<guest::be<uint32_t>> kTimelineActiveSlot{0x839BC4B8};
constexpr uint32_t kContestRecords = 0x83CAF200;  // 208 bytes a slot
constexpr uint32_t kContestState = 132;           // u32
constexpr uint32_t kContestMode = 136;            // u32
constexpr uint32_t kContestRequest = 168;         // u32
constexpr int16_t kNoMotion = -1;

// The slot's own controller (not the current one).
constexpr uint32_t kRecordedMotion = offsetof(cm::MotionController, recordedMotion);
constexpr uint32_t kCountdown = offsetof(cm::MotionController, countdown);

uint16_t operand(uint8_t* base, uint32_t command, uint32_t n) {
  return load_u16(base, cm::command_operand(command, n));
}
int16_t signed_operand(uint8_t* base, uint32_t command, uint32_t n) {
  return static_cast<int16_t>(operand(base, command, n));
}
int16_t load_s16(uint8_t* base, uint32_t address) {
  return static_cast<int16_t>(load_u16(base, address));
}
int32_t load_s32(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(load_u32(base, address));
}
bool resumed(uint8_t* base, uint32_t player) {
  return load_u8(base, player + sp::kState) == sp::kResumed;
}
bool mirrored(uint8_t* base, uint32_t player) { return load_u8(base, player + sp::kMirrored) != 0; }

// Puts the layer at frame s of motion m, or at the slot's resume frame when
// the caller left one for this layer.
void start_motion(uint8_t* base, uint32_t slot, uint32_t layer, uint32_t player, int16_t motion,
                  int32_t start, bool set_frame_first) {
  if (resumed(base, player) && load_s16(base, player + sp::kResumeFrame) != 0) {
    start = load_s16(base, player + sp::kResumeFrame);
  }
  start = std::max<int32_t>(start, load_s16(base, player + sp::kLowestStart));
  if (set_frame_first) store_u32(base, player + sp::kFrame, static_cast<uint32_t>(start));
  store_u16(base, player + sp::kStartedMotion, static_cast<uint16_t>(motion));
  store_u8(base, player + sp::kMotionStarted, 1);
  const uint32_t state = cm::character_state(slot);
  const float resume = load_f32(base, state + kStateResumeFrames + 4 * layer);
  if (resume == load_f32(base, kZero)) {
    const auto time = static_cast<float>(start);
    store_u32(base, player + sp::kFrame, static_cast<uint32_t>(start));
    store_u8(base, player + sp::kFrameSync, 1);
    store_f32(base, player + sp::kTime, time);
    store_f32(base, player + sp::kReferenceFrame, time);
    store_u32(base, player + sp::kWaitTarget, static_cast<uint32_t>(start));
    return;
  }
  store_f32(base, player + sp::kTime, resume);
  const auto frame = static_cast<uint32_t>(guest::to_s32(resume));
  store_u8(base, player + sp::kFrameSync, 0);
  store_u32(base, player + sp::kFrame, frame);
  store_u32(base, player + sp::kWaitTarget, frame);
  if (load_u8(base, state + kStateRootLock) == 0) {
    store_f32(base, player + sp::kReferenceFrame, resume - load_f32(base, kOne));
  }
}

// The no-motion number from frame 1 (or the resume frame), never below the
// lowest start frame.
void start_no_motion(uint8_t* base, uint32_t player) {
  int32_t start = 1;
  const int16_t resume = load_s16(base, player + sp::kResumeFrame);
  if (resumed(base, player) && resume != 0) start = resume;
  start = std::max<int32_t>(start, load_s16(base, player + sp::kLowestStart));
  const auto time = static_cast<float>(start);
  store_u32(base, player + sp::kFrame, static_cast<uint32_t>(start));
  store_u8(base, player + sp::kMotionStarted, 1);
  store_u32(base, player + sp::kWaitTarget, static_cast<uint32_t>(start));
  store_u8(base, player + sp::kFrameSync, 1);
  store_u16(base, player + sp::kStartedMotion, cm::kNoMotionNumber);
  store_f32(base, player + sp::kTime, time);
  store_f32(base, player + sp::kReferenceFrame, time);
}

// While event 1 runs, only its own slot runs the scene commands.
bool runs_scene_command(uint8_t* base, uint32_t slot) {
  return kSceneEventId(base) != 1 || kEventSlot(base) == slot;
}

void request_secondary(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t selector,
                       int16_t motion, int16_t blend) {
  ctx.r3 = slot;
  ctx.r4 = selector;
  ctx.r5 = sign_extend(motion);
  ctx.r6 = sign_extend(blend);
  sub_82517CF0(ctx, base);
}

void apply_motion_step(PPCContext& ctx, uint8_t* base, uint32_t slot, int16_t motion) {
  const uint32_t own = cm::motion_controller_address(slot);
  if (load_u16(base, own + kCountdown) != 0) return;
  ctx.r3 = slot;
  ctx.r4 = sign_extend(motion);
  ctx.r5 = sign_extend(-1);
  sub_824B25A0(ctx, base);
  store_u16(base, own + kRecordedMotion, motion == kNoMotion ? 0 : static_cast<uint16_t>(motion));
}

void contest_push(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t command) {
  const float zero = load_f32(base, kZero), scale = load_f32(base, kContestScale);
  const auto scaled = [&](uint32_t n) {
    return static_cast<float>(signed_operand(base, command, n)) * scale;
  };
  guest::v128 vector{};
  guest::v128_set_element(vector, 0, zero);
  guest::v128_set_element(vector, 1, scaled(2));
  guest::v128_set_element(vector, 2, scaled(1));
  guest::v128_set_element(vector, 3, zero);
  ctx.r3 = kContestRecords;
  ctx.r4 = slot;
  ctx.v[1] = vector;
  ctx.f1 = scaled(3);
  sub_8269DA70(ctx, base);
}

void contest_release(uint8_t* base, uint32_t slot) {
  const uint32_t record = kContestRecords + 208 * slot;
  store_u32(base, record + kContestRequest, 0);
  const uint32_t state = load_u32(base, record + kContestState);
  if (state >= 1 && state <= 3) store_u32(base, record + kContestMode, 3);
}

void vacation_flag(PPCContext& ctx, uint8_t* base, uint32_t slot, uint16_t value, int16_t extra) {
  ctx.r3 = slot;
  ctx.r4 = value;
  ctx.r5 = 0;
  ctx.r6 = sign_extend(extra);
  ctx.r7 = 0;
  ctx.r8 = 0;
  sub_826F42B0(ctx, base);
}

void custom_gaze(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t command, uint32_t mode) {
  ctx.r3 = slot;
  ctx.r4 = sign_extend(signed_operand(base, command, 1) + 99);
  ctx.r5 = sign_extend(signed_operand(base, command, 2));
  ctx.r6 = mode;
  sub_82518720(ctx, base);
}

// The commands with their own logic; every code not handled here nor by the
// field table or the voice commands does nothing.
void run_command(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t layer, uint32_t command) {
  const auto code = static_cast<int16_t>(load_u16(base, command));
  const uint32_t player = cm::kCurrentPlayer(base);
  const uint32_t state = cm::character_state(slot);
  const uint32_t current = cm::kCurrentController(base);
  const uint16_t o1 = operand(base, command, 1);
  const int16_t s1 = static_cast<int16_t>(o1);
  switch (code) {
    case 0:
      start_motion(base, slot, layer, player, s1, signed_operand(base, command, 2), false);
      break;
    case 65:
      start_motion(base, slot, layer, player, load_s16(base, player + sp::kOwnMotion), s1, true);
      break;
    case 66: start_no_motion(base, player); break;
    case 2:
      store_f32(base, player + sp::kScaledValue,
                static_cast<float>(s1) * load_f32(base, kValueScale));
      break;
    case 6:
      if (!runs_scene_command(base, slot)) break;
      ctx.r3 = kTimelinePlayer;
      ctx.r4 = kTimelineActiveSlot(base);
      ctx.r5 = sign_extend(s1);
      sub_8241A338(ctx, base);
      break;
    case 12: request_secondary(ctx, base, slot, o1, signed_operand(base, command, 2), -1); break;
    case 13:
      request_secondary(ctx, base, slot, o1, signed_operand(base, command, 2),
                        signed_operand(base, command, 3));
      break;
    case 14:
    case 15: apply_motion_step(ctx, base, slot, s1); break;
    case 21: {
      const int16_t value = signed_operand(base, command, 2);
      const uint32_t mapped = mirrored(base, player)
                                  ? load_u32(base, kMirrorMap + 4 * static_cast<uint32_t>(value))
                                  : static_cast<uint32_t>(value);
      auto& c = guest::at<cm::MotionController>(base, current);
      c.command21Bytes[0] = static_cast<uint8_t>(mapped);
      c.command21Word = o1;
      c.command21Bytes[1] = 1;
      break;
    }
    case 36:
      if (o1 == 0) {
        store_u8(base, state + kStateRestart, 0);
      } else if (o1 == 1 || o1 == 2) {
        store_u8(base, state + kStateRestart, 1);
        if (o1 == 2) guest::at<cm::MotionController>(base, current).restartMarker = 1;
      }
      break;
    case 43: {
      // Blend direction bits by o1; there is no setting 3.
      static constexpr uint8_t kBlendBits[] = {0, 1, 2, 4, 5};
      const uint32_t bits = kBodies + 412 * slot + kBodyBlendBits;
      if (load_u8(base, bits) == 0x80) store_u8(base, bits, 0);
      if (o1 < std::size(kBlendBits)) store_u8(base, bits, kBlendBits[o1]);
      break;
    }
    case 46: {
      auto& c = guest::at<cm::MotionController>(base, current);
      if (c.useRequestedLength == 0) {
        c.fadeKindIndex = static_cast<int8_t>(o1);
      } else {
        c.startByte79 = static_cast<uint8_t>(o1);
      }
      break;
    }
    case 57: {
      float turn = static_cast<float>(s1) * load_f32(base, kTurnScale);
      if (mirrored(base, player)) turn = -turn;
      store_f32(base, player + sp::kTurn, load_f32(base, player + sp::kTurn) + turn);
      break;
    }
    case 58:
      store_f32(base, player + sp::kAccumulated,
                guest::fma(static_cast<float>(s1), load_f32(base, kTurnScale),
                           load_f32(base, player + sp::kAccumulated)));
      break;
    case 62: {
      const int32_t facing = load_s32(base, state + cm::kFacing);
      const int32_t turned = mirrored(base, player) ? facing - s1 : facing + s1;
      store_u32(base, state + cm::kFacing, static_cast<uint16_t>(turned));
      break;
    }
    case 67: contest_push(ctx, base, slot, command); break;
    case 68: contest_release(base, slot); break;
    case 83: {
      const uint32_t entry = kFadeKinds + static_cast<uint32_t>(2 * int32_t{s1}) +
                             load_u8(base, player + sp::kMirrored);
      guest::at<cm::MotionController>(base, current).fadeKind =
          static_cast<int8_t>(load_u8(base, entry) | 0x20);
      break;
    }
    case 87: vacation_flag(ctx, base, slot, o1, 0); break;
    case 89: vacation_flag(ctx, base, slot, o1, signed_operand(base, command, 2)); break;
    case 90:
      if (!runs_scene_command(base, slot)) break;
      ctx.r3 = sign_extend(s1);
      sub_824BC958(ctx, base);
      break;
    case 91:
      ctx.r3 = slot;
      ctx.r4 = sign_extend(s1);
      sub_824B27F0(ctx, base);
      break;
    case 94: custom_gaze(ctx, base, slot, command, 131); break;
    case 95: custom_gaze(ctx, base, slot, command, 147); break;
    default: break;
  }
}

}  // namespace

// Script step of layer r4 of slot r3, with the word 0x83426FCC holding the
// layer's motion player: runs the commands due while the layer's frame has
// reached the wait target, until a command raises the target or the script
// ends. While the lowest start frame is above the wait target, commands 20,
// 22 and 23 are passed over; once it is not, it is cleared. A script
// position of 0 (no script, or a command with no next one) ends the script as
// the end command does, so nothing is ever read at guest address 0. A frame
// sync asked for by a command copies the frame into the start fields.
PPC_FUNC_IMPL(__imp__sub_82515FC0) {
  const uint32_t slot = r32(ctx.r3), layer = r32(ctx.r4);
  uint32_t player = cm::kCurrentPlayer(base);
  const auto due = [&] {
    return load_s32(base, player + sp::kFrame) >= load_s32(base, player + sp::kWaitTarget);
  };
  if (!due()) return;
  uint32_t command = load_u32(base, player + sp::kPosition);
  while (command != 0) {
    bool skip = false;
    const int16_t lowest = load_s16(base, player + sp::kLowestStart);
    if (lowest > 0) {
      if (lowest > load_s32(base, player + sp::kWaitTarget)) {
        const int16_t code = load_s16(base, command);
        skip = code == 20 || code == 22 || code == 23;
      } else {
        store_u16(base, player + sp::kLowestStart, 0);
      }
    }
    if (!skip) {
      ctx.r3 = slot;
      ctx.r4 = command;
      sub_825176B8(ctx, base);
      skip = r32(ctx.r3) != 0;
    }
    if (!skip) {
      ctx.r3 = slot;
      ctx.r4 = layer;
      ctx.r5 = command;
      sub_825160D0(ctx, base);
      player = cm::kCurrentPlayer(base);
    }
    ctx.r3 = command;
    ctx.r4 = 0;
    sub_825178A8(ctx, base);
    command = r32(ctx.r3);
    store_u32(base, player + sp::kPosition, command);
    if (load_u8(base, player + sp::kRunning) == 0 || !due()) break;
  }
  if (command == 0) store_u8(base, player + sp::kRunning, 0);
  if (load_u8(base, player + sp::kFrameSync) != 0) {
    const uint32_t frame = load_u32(base, player + sp::kFrame);
    const auto time = static_cast<float>(static_cast<int32_t>(frame));
    store_u8(base, player + sp::kFrameSync, 0);
    store_u32(base, player + sp::kStartFrame, frame);
    store_f32(base, player + sp::kStartTime, time);
    store_f32(base, player + sp::kTime, time);
  }
}

// Executes the script command at r5 for slot r3, layer r4, on the current
// motion player (word 0x83426FCC) and the current controller (word
// 0x834262E4). Codes it does not know, codes above 255 and negative codes do
// nothing. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825160D0) {
  const uint32_t slot = r32(ctx.r3), layer = r32(ctx.r4), command = r32(ctx.r5);
  const auto code = static_cast<int16_t>(load_u16(base, command));
  if (code == 39 || code == 56 || code == 84) {
    cm::run_voice_command(ctx, base, slot, command);
  } else if (!cm::run_field_command(base, slot, command)) {
    run_command(ctx, base, slot, layer, command);
  }
  ctx.r3 = 1;
}

// Secondary-channel motion request: r3 = slot, r4 = channel (0, 1, or 2 for
// both), r5 = motion id (s16), r6 = blend (s16). A mirrored current player
// swaps channels 0 and 1. The motion's low byte is kept in the slot's
// controller for each channel asked for.
PPC_FUNC_IMPL(__imp__sub_82517CF0) {
  const uint32_t slot = r32(ctx.r3);
  uint32_t selector = r32(ctx.r4);
  const uint32_t motion = r32(ctx.r5);
  if (mirrored(base, cm::kCurrentPlayer(base)) && selector <= 1) selector ^= 1;
  ctx.r4 = selector;
  sub_824B1D40(ctx, base);
  const uint32_t channels = selector + 1;
  auto& c = cm::motion_controller(base, slot);
  if (channels & 1) c.secondaryMotion[0] = static_cast<uint8_t>(motion);
  if (channels & 2) c.secondaryMotion[1] = static_cast<uint8_t>(motion);
}
