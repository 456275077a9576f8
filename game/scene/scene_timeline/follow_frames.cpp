// The follow frame built from one character's position and facing by a rule
// byte, and the frame builder shared with the per-update character frames.
#include "scene/scene_timeline/follow_frames.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::scene_timeline {

namespace {

namespace engine = velra::game::engine;

constexpr uint32_t kFacingUnit = 0x823EB9AC;  // f32, radians per facing unit

}  // namespace

void build_facing_frame(PPCContext& ctx, uint8_t* base, uint32_t scratch, int32_t n, float x,
                        float y, float z, uint32_t dest) {
  ctx.r3 = scratch;
  ctx.f1 = guest::load_f32(base, kFacingUnit) * static_cast<float>(n);
  sub_82417A58(ctx, base);
  const engine::Mat4 r = engine::load_mat4(base, scratch);
  engine::Mat4 t{};
  for (int i = 0; i < 4; ++i) t.m[i][i] = 1.0f;
  t.m[3][0] = x;
  t.m[3][1] = y;
  t.m[3][2] = z;
  t.m[3][3] = guest::load_f32(base, kUnit);
  engine::store_mat4(base, dest, engine::multiply(r, t));
}

}  // namespace velra::game::scene_timeline

namespace {

using namespace velra::game::scene_timeline;
using guest::r32;

constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterX = 0x0C;       // f32, then y and z
constexpr uint32_t kCharacterFacing = 0x18;  // s32 in facing units
constexpr uint32_t kQuarterTurn = 0x4000;    // facing units
constexpr uint32_t kFrameSize = 336;
constexpr uint32_t kRotationLocal = 0x80;  // 16-byte aligned scratch matrix
constexpr int8_t kRuleCount = 10;
// The reference frame words of the target and eye camera tracks.
constexpr uint32_t kTargetTrackFrame = offsetof(SceneTrackSlot, camera_tracks) + 0x50;
constexpr uint32_t kEyeTrackFrame = kTargetTrackFrame + 0xC0;

enum class FacingKind { kNone, kQuarter, kFull };

}  // namespace

// ---- Follow frame from a character: r3 = slot, r4 = rule (its low byte, as a
// signed value). Rules 0..3 pick that character, 4..9 the slot's character
// (even rules) or its partner (odd rules, character word XOR 1 cut to a byte),
// with no facing (4, 5), the facing turned a quarter toward the partner (6,
// 7) or the whole facing (8, 9); a negative rule is the slot's character with
// no facing. A character above 3 stands at kRest. The frame is the rotation
// by the facing translated to (x, heightOffset + y, z) with w = K1, and both
// camera tracks take it as their reference frame. r3 = 1, or 0 with nothing
// changed for the rules 10..127.
PPC_FUNC_IMPL(__imp__sub_82421348) {
  const uint32_t slot_at = r32(ctx.r3);
  const int8_t rule = static_cast<int8_t>(ctx.r4 & 0xFF);
  if (rule >= kRuleCount) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  auto& slot = guest::at<SceneTrackSlot>(base, slot_at);
  const int32_t k = slot.mode_argument;
  int32_t c = k;
  FacingKind kind = FacingKind::kNone;
  if (rule >= 0 && rule <= 3) {
    c = rule;
  } else if (rule >= 4) {
    if (rule & 1) c = static_cast<int32_t>((static_cast<uint32_t>(k) ^ 1u) & 0xFFu);
    if (rule >= 8) {
      kind = FacingKind::kFull;
    } else if (rule >= 6) {
      kind = FacingKind::kQuarter;
    }
  }
  // A negative character word lies outside the character array: such a
  // character stands at kRest with no facing, like one above 3.
  if (c < 0) kind = FacingKind::kNone;
  const uint32_t state = kCharacterStates + kCharacterStateSize * static_cast<uint32_t>(c);
  float x, y, z;
  if (c >= 0 && c <= 3) {
    x = guest::load_f32(base, state + kCharacterX);
    y = guest::load_f32(base, state + kCharacterX + 4);
    z = guest::load_f32(base, state + kCharacterX + 8);
  } else {
    x = y = z = guest::load_f32(base, kZero);
  }
  y = slot.heightOffset + y;
  int32_t n = 0;
  if (kind == FacingKind::kFull) {
    n = static_cast<int32_t>(guest::load_u32(base, state + kCharacterFacing));
  } else if (kind == FacingKind::kQuarter) {
    const uint32_t low = guest::load_u32(base, state + kCharacterFacing) & 0xFFFF;
    n = static_cast<int32_t>(((c & 1) ? low - kQuarterTurn : low + kQuarterTurn) & 0xFFFF);
  }
  const uint32_t follow = slot_at + offsetof(SceneTrackSlot, followFrame);
  build_facing_frame(ctx, base, frame.local(kRotationLocal) & ~15u, n, x, y, z, follow);
  guest::store_u32(base, slot_at + kTargetTrackFrame, follow);
  guest::store_u32(base, slot_at + kEyeTrackFrame, follow);
  slot.followFrameFromCharacter = 1;
  ctx.r3 = 1;
}
