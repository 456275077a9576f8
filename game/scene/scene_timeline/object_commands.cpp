// Object commands of a track slot's command stream: the follow frame from
// coordinates or from a character, the side byte and character index, shot
// requests and the stream's wait, the ground follow, the current matrix, and
// stored segments started on the slot's four camera tracks. Every handler
// takes r3 = the slot, consumes the command at objectCommandPointer (moving it
// by 4 x the command's signed length, whatever else it did) and returns
// r3 = 1.
#include "scene/scene_timeline/object_commands.h"

#include <bit>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/follow_frames.h"
#include "scene/scene_timeline/motion_track.h"
#include "scene/scene_timeline/timeline_records.h"
#include "scene/scene_timeline/track_waits.h"

namespace {

using namespace velra::game::scene_timeline;
namespace engine = velra::game::engine;
using guest::r32;

constexpr uint32_t kFacingUnit = 0x823EB9AC;   // f32, radians per facing unit
constexpr uint32_t kSpeedFactor = 0x834262A0;  // f32, the game's speed factor
constexpr uint32_t kGroundQueryArg = 0x82064494;
constexpr uint32_t kSceneQuery = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;  // byte 44 of the class table

constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterX = 0x0C;     // f32; z at +0x14
constexpr uint32_t kCharacterSide = 0x3A;  // u8
constexpr uint32_t kCharacterCount = 4;

// Reference frame words of the target and eye camera tracks.
constexpr uint32_t kTargetTrackFrame = kSlotCameraTrack0 + 0x50;
constexpr uint32_t kEyeTrackFrame = kSlotCameraTrack1 + 0x50;

constexpr uint32_t kFrameSize = 256;
constexpr uint32_t kRotationLocal = 0x80;  // 16-byte aligned scratch matrix

constexpr uint32_t kShotRequestLimit = 30;
constexpr int32_t kStoredSegmentMode = 8;
constexpr uint32_t kWholeTable = 0xFFFFFFFF;  // stored segment index: the table itself

SceneTrackSlot& slot_record(uint8_t* base, uint32_t slot) {
  return guest::at<SceneTrackSlot>(base, slot);
}
uint32_t command_of(const uint8_t* base, uint32_t slot) {
  return guest::load_u32(base, slot + offsetof(SceneTrackSlot, objectCommandPointer));
}
const ObjectCommand& command_record(uint8_t* base, uint32_t command) {
  return guest::at<ObjectCommand>(base, command);
}

// Moves the stream past `command` and sets the handler's result.
void advance(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t command) {
  slot_record(base, slot).objectCommandPointer = next_command(base, command);
  ctx.r3 = 1;
}

// The slot of the player's array at this slot's index, when the index names
// one of the eight and that slot is active; 0 otherwise.
uint32_t own_slot(uint8_t* base, uint32_t slot) {
  const uint32_t index =
      static_cast<uint32_t>(guest::at<SceneTrackSlot>(base, slot).slotIndex.get());
  if (index >= static_cast<uint32_t>(kSlotCount)) return 0;
  const uint32_t own = slot_address(base, kTimelinePlayerAddress(base), index);
  return guest::at<SceneTrackSlot>(base, own).active != 0 ? own : 0;
}

engine::Mat4 translation(float x, float y, float z, float w) {
  engine::Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  t.m[3][0] = x;
  t.m[3][1] = y;
  t.m[3][2] = z;
  t.m[3][3] = w;
  return t;
}

// The rotation about Y by facing n, built in the scratch matrix at `scratch`.
engine::Mat4 facing_rotation(PPCContext& ctx, uint8_t* base, uint32_t scratch, int32_t n) {
  ctx.r3 = scratch;
  ctx.f1 = guest::load_f32(base, kFacingUnit) * static_cast<float>(n);
  sub_82417A58(ctx, base);
  return engine::load_mat4(base, scratch);
}

// The coordinate commands' parameters: pivot p at +4, yaw at +16, offset d at
// +20.
struct FrameParams {
  float p[3];
  int32_t n;
  float d[3];
};
FrameParams frame_params(const ObjectCommand& c) {
  FrameParams f;
  for (int i = 0; i < 3; ++i) f.p[i] = std::bit_cast<float>(c.arg[i].get());
  f.n = static_cast<int32_t>(c.arg[3].get());
  for (int i = 0; i < 3; ++i) f.d[i] = std::bit_cast<float>(c.arg[4 + i].get());
  return f;
}

// Stores the follow frame built from coordinates and makes both camera tracks
// refer to it.
void store_coordinate_frame(uint8_t* base, uint32_t slot, const engine::Mat4& m) {
  SceneTrackSlot& s = slot_record(base, slot);
  const uint32_t follow = slot + offsetof(SceneTrackSlot, followFrame);
  engine::store_mat4(base, follow, m);
  guest::store_u32(base, slot + kTargetTrackFrame, follow);
  guest::store_u32(base, slot + kEyeTrackFrame, follow);
  s.followFrameFromCharacter = 0;
}

// The follow frame turned about the command's pivot by its yaw and moved by
// its offset d, taken in world axes (after the turn) or in the frame's own
// axes (before it); clears the control words +3464 and +3476.
enum class PivotOffset { kWorldAxes, kOwnAxes };
void pivot_frame(PPCContext& ctx, uint8_t* base, PivotOffset offset) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const FrameParams f = frame_params(command_record(base, command));
  guest::Frame frame(ctx, base, kFrameSize);
  const engine::Mat4 r = facing_rotation(ctx, base, frame.local(kRotationLocal) & ~15u, f.n);
  const engine::Mat4 turn = engine::multiply(translation(-f.p[0], -f.p[1], -f.p[2], 1.0f), r);
  const float unit = guest::load_f32(base, kK1);
  engine::Mat4 m;
  if (offset == PivotOffset::kWorldAxes) {
    m = engine::multiply(turn,
                         translation(f.p[0] + f.d[0], f.p[1] + f.d[1], f.p[2] + f.d[2], unit));
  } else {
    const engine::Mat4 k = engine::multiply(turn, translation(f.p[0], f.p[1], f.p[2], unit));
    m = engine::multiply(translation(f.d[0], f.d[1], f.d[2], unit), k);
  }
  store_coordinate_frame(base, slot, m);
  SceneTrackSlot& s = slot_record(base, slot);
  s.mode_state[1] = 0;  // +3464
  s.mode_state[4] = 0;  // +3476
  advance(ctx, base, slot, command);
}

// The follow frame of the slot's character by a rule byte.
void frame_from_character(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t rule) {
  ctx.r3 = slot;
  ctx.r4 = rule;
  sub_82421348(ctx, base);
}

// The side byte by rule a (0..8), from the parity e of the character index k
// and the facing flags of the stream's last two restarts.
uint8_t side_by_rule(const uint8_t* base, const SceneTrackSlot& s, uint32_t a) {
  const uint32_t k = static_cast<uint32_t>(s.mode_argument.get());
  const uint8_t e = static_cast<uint8_t>(k & 1);
  switch (a) {
    case 0: return 0;
    case 1: return 1;
    case 2: return e ^ s.restartFacing;
    case 3: return e == s.restartFacing ? 1 : 0;
    case 4:
      // The fourth character brings its own side; an index outside the four
      // characters reads nothing and keeps the side byte, as the first three
      // do.
      if (k < 3 || k >= kCharacterCount) return s.sideByte;
      return guest::load_u8(base, kCharacterStates + kCharacterStateSize * k + kCharacterSide);
    case 6: return s.sideByte == 0 ? 1 : 0;
    case 7: return e ^ s.previousRestartFacing;
    case 8: return e == s.previousRestartFacing ? 1 : 0;
    default: return s.sideByte;  // 5
  }
}

}  // namespace

// ---- Follow frame from a position: +4..+12 = p, +16 = s32 yaw n. The
// follow frame becomes R(yaw) x T(p, K1) and both camera tracks refer to it.
PPC_FUNC_IMPL(__imp__sub_8241F668) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const FrameParams f = frame_params(command_record(base, command));
  guest::Frame frame(ctx, base, kFrameSize);
  const engine::Mat4 r = facing_rotation(ctx, base, frame.local(kRotationLocal) & ~15u, f.n);
  const float unit = guest::load_f32(base, kK1);
  store_coordinate_frame(base, slot,
                         engine::multiply(r, translation(f.p[0], f.p[1], f.p[2], unit)));
  advance(ctx, base, slot, command);
}

// ---- Follow frame turned about a pivot, then moved: +4..+12 = pivot p,
// +16 = yaw n, +20..+28 = d. followFrame = (T(-p, 1) x R) x T(p + d, K1): a
// point v maps to (v - p) R + p + d, d in world axes. Clears the control
// words +3464 and +3476.
PPC_FUNC_IMPL(__imp__sub_8241F888) { pivot_frame(ctx, base, PivotOffset::kWorldAxes); }

// ---- Follow frame moved in its own axes, then turned about a pivot: +4..+12
// = pivot p, +16 = yaw n, +20..+28 = d. followFrame = T(d, K1) x ((T(-p, 1) x
// R) x T(p, K1)): a point v maps to (v + d - p) R + p. Clears the control
// words +3464 and +3476.
PPC_FUNC_IMPL(__imp__sub_8241FBB0) { pivot_frame(ctx, base, PivotOffset::kOwnAxes); }

// ---- Follow frame from a character: +4 = word, its low byte the rule of
// sub_82421348. Marks the frame as built from a character, goes on, builds
// it, and sets the control words +3464 and +3472 to 1 and +3476 to 0 whether
// the rule built a frame or not.
PPC_FUNC_IMPL(__imp__sub_8241FFB0) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const uint32_t rule = command_record(base, command).arg[0] & 0xFF;
  slot_record(base, slot).followFrameFromCharacter = 1;
  advance(ctx, base, slot, command);
  frame_from_character(ctx, base, slot, rule);
  SceneTrackSlot& s = slot_record(base, slot);
  s.mode_state[1] = 1;  // +3464
  s.mode_state[3] = 1;  // +3472
  s.mode_state[4] = 0;  // +3476
  ctx.r3 = 1;
}

// ---- Follow frame from a character by a kept rule: +4 = word whose low byte
// is stored as followRule (any value) and handed to sub_82421348.
PPC_FUNC_IMPL(__imp__sub_82420160) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  SceneTrackSlot& s = slot_record(base, slot);
  s.followRule = static_cast<uint8_t>(command_record(base, command).arg[0] & 0xFF);
  advance(ctx, base, slot, command);
  frame_from_character(ctx, base, slot, s.followRule);
  ctx.r3 = 1;
}

// ---- Side: +4 = rule 0..8 for the side byte (0 off, 1 on, 2/3 and 7/8 the
// character index's parity against the facing flag of the last restart and
// of the one before, 4 the fourth character's side, 5 kept, 6 toggled). A
// rule above 8 only goes on.
PPC_FUNC_IMPL(__imp__sub_82420028) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const uint32_t a = command_record(base, command).arg[0];
  advance(ctx, base, slot, command);
  if (a > 8) return;
  SceneTrackSlot& s = slot_record(base, slot);
  s.sideByte = side_by_rule(base, s, a);
}

// ---- Character index: +4 = v. 0 and 1 are stored as they are; 4 stores 0
// and any other value of 2 or more the inverse of its parity.
PPC_FUNC_IMPL(__imp__sub_824201B0) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const uint32_t v = command_record(base, command).arg[0];
  SceneTrackSlot& s = slot_record(base, slot);
  s.mode_argument = static_cast<int32_t>(v);
  if (v >= 2) s.mode_argument = v == 4 ? 0 : static_cast<int32_t>(~v & 1);
  advance(ctx, base, slot, command);
}

// ---- Shot kind and wait: +4 = shot kind. The own slot, when active, gets the
// kind posted with a cleared parameter block; then the stream waits: timer =
// K1, gate = float(truncate(kHalf + K1 / speed factor)).
PPC_FUNC_IMPL(__imp__sub_82420238) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const uint32_t kind = command_record(base, command).arg[0];
  if (const uint32_t own = own_slot(base, slot)) {
    SceneTrackSlot& o = slot_record(base, own);
    o.shotKind = static_cast<int32_t>(kind);
    o.shotParamsSet = 1;
    guest::fill_guest(base, own + offsetof(SceneTrackSlot, shotParams), 0, sizeof(ModeRequest));
  }
  SceneTrackSlot& s = slot_record(base, slot);
  guest::store_u32(base, slot + offsetof(SceneTrackSlot, timer), guest::load_u32(base, kK1));
  const float q = guest::load_f32(base, kK1) / guest::load_f32(base, kSpeedFactor);
  const int32_t g = guest::to_s32(guest::load_f32(base, kR) + q);
  s.gate = static_cast<float>(g);
  advance(ctx, base, slot, command);
}

// ---- Ground follow: +4 = word, its low byte the groundFollow byte. Switched
// on, the ground height under the slot's character (x, z) is queried from the
// scene object (r6 = 0, f3 = the image's query float) into groundHeight; a
// character index outside the four characters queries at (kRest, kRest).
PPC_FUNC_IMPL(__imp__sub_82420358) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const uint8_t b = static_cast<uint8_t>(command_record(base, command).arg[0] & 0xFF);
  slot_record(base, slot).groundFollow = b;
  if (b != 0) {
    const uint32_t c = static_cast<uint32_t>(slot_record(base, slot).mode_argument.get());
    float x = guest::load_f32(base, kK0), z = x;
    if (c < kCharacterCount) {
      const uint32_t state = kCharacterStates + kCharacterStateSize * c;
      x = guest::load_f32(base, state + kCharacterX);
      z = guest::load_f32(base, state + kCharacterX + 8);
    }
    guest::Frame frame(ctx, base, 112);
    ctx.f1 = x;
    ctx.f2 = z;
    ctx.f3 = guest::load_f32(base, kGroundQueryArg);
    ctx.r6 = 0;
    guest::call_virtual(ctx, base, kSceneQuery, kGroundHeightSlot);
    slot_record(base, slot).groundHeight = static_cast<float>(ctx.f1);
  }
  advance(ctx, base, slot, command);
}

// ---- Current matrix: saves it on the matrix stack, goes on and restores it
// from there.
PPC_FUNC_IMPL(__imp__sub_82420610) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  guest::Frame frame(ctx, base, 96);
  sub_8262CC10(ctx, base);
  advance(ctx, base, slot, command);
  sub_8262CC70(ctx, base);
  ctx.r3 = 1;
}

// ---- Stored segment: +4 = limit, +8 = track k (0 target, 1 eye, 2 roll,
// 3 field of view), +12 = index i into k's stored-segment table T, +16 =
// start phase n. The segment data is P + W(P + field of k) with P = T +
// W(T + 4 i); i = -1 plays the table itself up to the slot's stored-segment
// limit. The track plays it in segment mode 8 from phase n. A track k above 3
// only goes on.
PPC_FUNC_IMPL(__imp__sub_824207B8) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const ObjectCommand& c = command_record(base, command);
  const uint32_t limit0 = c.arg[0], k = c.arg[1], i = c.arg[2];
  const int32_t n = static_cast<int32_t>(c.arg[3].get());
  advance(ctx, base, slot, command);
  if (k >= 4) return;
  SceneTrackSlot& s = slot_record(base, slot);
  // Tables are kept eye, target, roll, field of view; their records give the
  // data of each track at +4, +8, +12, +16 in that order too.
  static constexpr uint32_t kTableOf[4] = {1, 0, 2, 3};
  const uint32_t table = s.storedSegmentTables[kTableOf[k]];
  uint32_t limit = limit0, data = table;
  if (i == kWholeTable) {
    limit = s.storedSegmentLimit;
  } else {
    const uint32_t record = table + guest::load_u32(base, table + 4 * i);
    data = record + guest::load_u32(base, record + 4 * (kTableOf[k] + 1));
  }
  const uint32_t unit_bits = guest::load_u32(base, kK1);
  const float phase = static_cast<float>(n);
  // Both kinds of track keep the same fields at their own offsets.
  const auto start = [&](auto& t, auto& started) {
    t.count = static_cast<int32_t>(limit);
    t.table = data;
    t.gate_timer = std::bit_cast<float>(unit_bits);
    t.mode = kStoredSegmentMode;
    started = 1;
    t.phase = phase;
  };
  if (k < 2) {
    CameraTrack& t = camera_track(base, slot + (k == 0 ? kSlotCameraTrack0 : kSlotCameraTrack1));
    start(t, t.word144);
  } else {
    MotionTrack& t = motion_track(base, slot + (k == 2 ? kSlotMotionTrack0 : kSlotMotionTrack1));
    start(t, t.word112);
  }
}

// ---- Shot request: +4 = shot 0..30 for the own slot's shotRequest (through
// sub_8241A338, which posts it only to an active slot); other values post
// nothing.
PPC_FUNC_IMPL(__imp__sub_82420A48) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  const uint32_t shot = command_record(base, command).arg[0];
  advance(ctx, base, slot, command);
  if (shot <= kShotRequestLimit) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = kTimelinePlayerAddress(base);
    ctx.r4 = static_cast<uint32_t>(slot_record(base, slot).slotIndex.get());
    ctx.r5 = shot;
    sub_8241A338(ctx, base);
  }
  ctx.r3 = 1;
}

// ---- Shot request cleared: the own slot's shotRequest becomes 0 when it is
// active.
PPC_FUNC_IMPL(__imp__sub_82420AB0) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  if (const uint32_t own = own_slot(base, slot)) slot_record(base, own).shotRequest = 0;
  advance(ctx, base, slot, command);
}

// ---- Slot word: +4 = word for the slot word +1932.
PPC_FUNC_IMPL(__imp__sub_82420B38) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t command = command_of(base, slot);
  slot_record(base, slot).word_1932 = static_cast<int32_t>(command_record(base, command).arg[0]);
  advance(ctx, base, slot, command);
}
