// Slot script commands (reset, slot words and floats, jumps, waits, the
// mirror axis and the start of track programs) and the camera-track commands
// stop and constant point. Each takes r3 = the slot (the camera-track ones
// also r4 = the CameraTrack), leaves its stream on the next command unless it
// jumps, and returns r3 = 1.
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/motion_track.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

// Fields of the SceneTrackSlot the script commands keep.
constexpr uint32_t kSlotFrame = 1520;           // 4x4 f32 reference frame of the camera tracks
constexpr uint32_t kSlotScriptFloat = 1924;     // f32
constexpr uint32_t kSlotWord1936 = 1936;        // s32 cleared by the reset
constexpr uint32_t kSlotScriptGate = 1940;      // f32 the script's remaining wait
constexpr uint32_t kSlotScriptTimer = 1944;     // f32 divider of the wait count-down
constexpr uint32_t kSlotScriptCommand = 1948;   // u32 the script pointer
constexpr uint32_t kSlotSelectorA = 1955;       // s8
constexpr uint32_t kSlotSelectorB = 1956;       // s8
constexpr uint32_t kSlotConditionFlags = 1959;  // u8 written by the conditional jump
constexpr uint32_t kSlotModeWord3464 = 3464;    // s32 mode-behaviour words
constexpr uint32_t kSlotModeWord3468 = 3468;
constexpr uint32_t kSlotModeWord3472 = 3472;
constexpr uint32_t kSlotModeWord3476 = 3476;
constexpr uint32_t kSlotModeArgument = 3596;  // s32; bit 0 picks a CharacterState
constexpr uint32_t kSlotWord3636 = 3636;      // s32 set by the set-word command
constexpr uint32_t kSlotResetSource = 3656;   // u8 copied into selector A by the reset

// Program tables: arrays of stream addresses, indexed unchecked.
constexpr uint32_t kScriptPrograms = 0x82E15A0C;
constexpr uint32_t kTrackPrograms[4] = {0x82E15A14, 0x82E15A1C, 0x82E15A24, 0x82E15A2C};

// Byte +58 of the first CharacterState; records of 152 bytes.
constexpr uint32_t kCharacterCondition = 0x833B855A;
constexpr uint32_t kCharacterStateSize = 152;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
uint32_t script_command(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, slot + kSlotScriptCommand);
}
uint32_t arg_u32(const uint8_t* base, uint32_t slot, uint32_t offset) {
  return guest::load_u32(base, script_command(base, slot) + offset);
}
void store_s32(uint8_t* base, uint32_t address, int32_t value) {
  guest::store_u32(base, address, static_cast<uint32_t>(value));
}

// Entry i of the program table whose address is held at `table_word`.
uint32_t program(const uint8_t* base, uint32_t table_word, int32_t i) {
  return guest::load_u32(base, guest::load_u32(base, table_word) + 4 * static_cast<uint32_t>(i));
}

void advance(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  guest::store_u32(base, slot + kSlotScriptCommand, next_command(base, script_command(base, slot)));
  ctx.r3 = 1;
}

// A command whose argument word +4 goes unchanged into the slot field at
// `field`.
void set_slot_field(PPCContext& ctx, uint8_t* base, uint32_t field) {
  const uint32_t slot = r32(ctx.r3);
  guest::store_u32(base, slot + field, arg_u32(base, slot, 4));
  advance(ctx, base, slot);
}

// Moves the script to entry i of the script program table.
void jump(PPCContext& ctx, uint8_t* base, uint32_t slot, int32_t i) {
  guest::store_u32(base, slot + kSlotScriptCommand, program(base, kScriptPrograms, i));
  ctx.r3 = 1;
}

// The conditional jump's test for condition code c. Writes the slot's flag
// byte as the code defines it; true when the jump is to be taken.
bool condition_holds(uint8_t* base, uint32_t slot, uint32_t c) {
  const int32_t q = static_cast<int32_t>(guest::load_u32(base, slot + kSlotModeArgument) & 1);
  const uint8_t state_byte =
      guest::load_u8(base, kCharacterCondition + kCharacterStateSize * static_cast<uint32_t>(q));
  const int32_t a = static_cast<int8_t>(guest::load_u8(base, slot + kSlotSelectorA));
  const int32_t b = static_cast<int8_t>(guest::load_u8(base, slot + kSlotSelectorB));
  bool holds;
  uint8_t flag;
  switch (c) {
    case 0: holds = state_byte != 0, flag = 1; break;
    case 2: holds = a != q, flag = 4; break;
    case 3: guest::store_u8(base, slot + kSlotConditionFlags, 0); return false;
    case 4: holds = static_cast<uint8_t>(a != q) != state_byte, flag = 16; break;
    case 6: holds = b != q, flag = 64; break;
    case 7: holds = static_cast<uint8_t>(b != q) != state_byte, flag = 128; break;
    default: return false;  // 1, 5 and 8 and above: no jump, the flags stay
  }
  guest::store_u8(base, slot + kSlotConditionFlags, holds ? flag : 0);
  return holds;
}

// A camera track stops or takes a constant point from the K0 phase on.
void restart_camera_track(uint8_t* base, CameraTrack& track, int32_t mode) {
  track.phase = f32(base, kK0);
  track.substep = f32(base, kK0);
  track.mode = mode;
  track.count = 0;
}

void advance_camera_track(PPCContext& ctx, uint8_t* base, CameraTrack& track) {
  track.command = next_command(base, track.command);
  ctx.r3 = 1;
}

}  // namespace

// ---- Reset: the slot's reference frame (+1520) becomes the identity and
// both camera tracks refer to it; the mode words +3464 and +3476, the word
// +1936, the mirror byte and the mirror axis are cleared, the script float
// +1924 is K0 and selector A takes the byte +3656.
PPC_FUNC_IMPL(__imp__sub_8241F5A8) {
  const uint32_t slot = r32(ctx.r3);
  for (uint32_t row = 0; row < 4; ++row)
    for (uint32_t col = 0; col < 4; ++col)
      guest::store_f32(base, slot + kSlotFrame + 16 * row + 4 * col, row == col ? 1.0f : 0.0f);
  camera_track(base, slot + kSlotCameraTrack0).frame_ref = slot + kSlotFrame;
  camera_track(base, slot + kSlotCameraTrack1).frame_ref = slot + kSlotFrame;
  guest::store_u32(base, slot + kSlotModeWord3464, 0);
  guest::store_u32(base, slot + kSlotModeWord3476, 0);
  guest::store_u32(base, slot + kSlotWord1936, 0);
  guest::store_u8(base, slot + kSlotMirrorByte, 0);
  guest::store_u32(base, slot + kSlotMirrorAxis, 0);
  guest::store_f32(base, slot + kSlotScriptFloat, f32(base, kK0));
  guest::store_u8(base, slot + kSlotSelectorA, guest::load_u8(base, slot + kSlotResetSource));
  advance(ctx, base, slot);
}

// ---- Set word: +4 = s32 for the slot word +3636.
PPC_FUNC_IMPL(__imp__sub_82420200) { set_slot_field(ctx, base, kSlotWord3636); }

// ---- Slot words: +4 = a, +8 = b. v = the low byte of b as a signed value;
// a = 0 sets +3468 and +3472 to v, any other a sets +3464.
PPC_FUNC_IMPL(__imp__sub_82420308) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t a = arg_u32(base, slot, 4);
  const int32_t v = static_cast<int8_t>(arg_u32(base, slot, 8) & 0xFF);
  if (a == 0) {
    store_s32(base, slot + kSlotModeWord3468, v);
    store_s32(base, slot + kSlotModeWord3472, v);
  } else {
    store_s32(base, slot + kSlotModeWord3464, v);
  }
  advance(ctx, base, slot);
}

// ---- Jump: +4 = program index i. i >= 0 moves the script to entry i of the
// script program table; a negative i leaves it on this command.
PPC_FUNC_IMPL(__imp__sub_82420408) {
  const uint32_t slot = r32(ctx.r3);
  const int32_t i = static_cast<int32_t>(arg_u32(base, slot, 4));
  if (i >= 0) jump(ctx, base, slot, i);
  ctx.r3 = 1;
}

// ---- Conditional jump: +4 = condition code, +8 = program index. Jumps to
// entry i of the script program table when the condition holds and i >= 0,
// else goes on; the condition flag byte +1959 is written as the code says.
// The current matrix is saved around the command and restored after it.
PPC_FUNC_IMPL(__imp__sub_82420440) {
  const uint32_t slot = r32(ctx.r3);
  sub_8262CC10(ctx, base);
  const uint32_t c = arg_u32(base, slot, 4);
  const int32_t i = static_cast<int32_t>(arg_u32(base, slot, 8));
  if (condition_holds(base, slot, c) && i >= 0) {
    jump(ctx, base, slot, i);
  } else {
    advance(ctx, base, slot);
  }
  sub_8262CC70(ctx, base);
  ctx.r3 = 1;
}

// ---- Start track program: +4 = track k, +8 = program index i. Goes on
// first; then track k (0, 1: camera tracks, 2, 3: motion tracks) has its
// wait cleared and its stream set to entry i of its program table, to run
// from the track's next update. k of 4 or more only goes on.
PPC_FUNC_IMPL(__imp__sub_82420660) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t k = arg_u32(base, slot, 4);
  const int32_t i = static_cast<int32_t>(arg_u32(base, slot, 8));
  advance(ctx, base, slot);
  if (k >= 4) return;
  const uint32_t stream = program(base, kTrackPrograms[k], i);
  if (k < 2) {
    CameraTrack& track =
        camera_track(base, slot + (k == 0 ? kSlotCameraTrack0 : kSlotCameraTrack1));
    track.gate = f32(base, kK0);
    track.gate_timer = f32(base, kK1);
    track.word144 = 0;
    track.command = stream;
  } else {
    MotionTrack& track =
        motion_track(base, slot + (k == 2 ? kSlotMotionTrack0 : kSlotMotionTrack1));
    track.gate = f32(base, kK0);
    track.gate_timer = f32(base, kK1);
    track.word112 = 0;
    track.command = stream;
  }
}

// ---- No operation.
PPC_FUNC_IMPL(__imp__sub_82420B10) { advance(ctx, base, r32(ctx.r3)); }

// ---- Wait: +4 = duration. The script's timer = K1, its gate =
// frames(duration).
PPC_FUNC_IMPL(__imp__sub_82420B68) {
  const uint32_t slot = r32(ctx.r3);
  const int32_t d = static_cast<int32_t>(arg_u32(base, slot, 4));
  guest::store_f32(base, slot + kSlotScriptTimer, f32(base, kK1));
  guest::store_f32(base, slot + kSlotScriptGate, static_cast<float>(frames(base, d)));
  advance(ctx, base, slot);
}

// ---- Set float: +4 = f32 for the script float +1924, copied bit for bit.
PPC_FUNC_IMPL(__imp__sub_82420BF0) { set_slot_field(ctx, base, kSlotScriptFloat); }

// ---- Mirror axis: +4 = s32 for the mirror axis word (0 mirrors x, else z).
PPC_FUNC_IMPL(__imp__sub_82420C20) { set_slot_field(ctx, base, kSlotMirrorAxis); }

// ---- Camera track stop: the track goes idle with an empty segment.
PPC_FUNC_IMPL(__imp__sub_82422838) {
  CameraTrack& track = camera_track(base, r32(ctx.r4));
  restart_camera_track(base, track, 0);
  advance_camera_track(ctx, base, track);
}

// ---- Camera track constant point: +4..+12 = x, y, z. cell0 = (x, y, z, K1)
// is the track's point from its next update on.
PPC_FUNC_IMPL(__imp__sub_82422878) {
  const uint32_t address = r32(ctx.r4);
  CameraTrack& track = camera_track(base, address);
  const uint32_t command = track.command;
  restart_camera_track(base, track, 1);
  guest::copy_guest(base, address + kCell0, command + 4, 12);
  guest::store_f32(base, address + kCell0 + 12, f32(base, kK1));
  track.start_ref = address + kCell0;
  advance_camera_track(ctx, base, track);
}
