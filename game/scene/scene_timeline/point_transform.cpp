// The point transform of a camera track: a point in the track's own
// coordinates, mirrored when the slot plays mirrored, carried into the world
// through the track's reference frame, a frame built on one of the two
// followed characters, or no frame at all.
#include <bit>

#include "core/engine/shader_state.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/camera_track.h"
#include "scene/scene_timeline/timeline_records.h"

namespace {

using namespace velra::game::scene_timeline;
namespace engine = velra::game::engine;
using engine::Mat4;
using engine::Vec4;
using guest::r32;

// The track mode that follows a character when the track has no frame.
constexpr int32_t kCharacterFrameMode = 8;

// The followed character: one of the first two CharacterState records.
constexpr uint32_t kCharacterStates = 0x833B8520;
constexpr uint32_t kCharacterStateSize = 152;
constexpr uint32_t kCharacterKind = 0x03;    // u8, index into kUnscaledKinds
constexpr uint32_t kCharacterX = 0x0C;       // f32, then y and z
constexpr uint32_t kCharacterFacing = 0x18;  // s32 in facing units
constexpr uint32_t kQuarterTurn = 0x4000;    // facing units

constexpr uint32_t kUnscaledKinds = 0x833B87A4;  // u8 per kind: 1 keeps the point's x as it is
constexpr uint32_t kFacingUnit = 0x823EB9AC;     // f32, radians per facing unit
constexpr uint32_t kFrameXScale = 0x8228B9B0;    // f32, x scale of the other kinds

constexpr uint32_t kFrameSize = 464;
constexpr uint32_t kRotationLocal = 0x80;  // 16-byte aligned rotation rows

Mat4 identity() {
  Mat4 m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

// The frame of character c: the rotation about Y by its facing plus a
// quarter turn, translated to its position; for a kind whose table byte is
// not 1 the point's x is scaled by kFrameXScale before the rotation.
Mat4 character_frame(PPCContext& ctx, uint8_t* base, uint32_t rotation, uint32_t c) {
  const uint32_t state = kCharacterStates + kCharacterStateSize * c;
  const int32_t facing =
      static_cast<int32_t>(guest::load_u32(base, state + kCharacterFacing) + kQuarterTurn);
  ctx.r3 = rotation;
  ctx.f1 = static_cast<float>(guest::load_f32(base, kFacingUnit) * static_cast<float>(facing));
  sub_82417A58(ctx, base);
  const Mat4 r = engine::load_mat4(base, rotation);
  Mat4 t = identity();
  for (uint32_t j = 0; j < 3; ++j) t.m[3][j] = guest::load_f32(base, state + kCharacterX + 4 * j);
  t.m[3][3] = guest::load_f32(base, kUnit);
  const Mat4 frame = engine::multiply(r, t);
  const uint8_t kind = guest::load_u8(base, state + kCharacterKind);
  if (guest::load_u8(base, kUnscaledKinds + kind) == 1) return frame;
  Mat4 s = identity();
  s.m[0][0] = guest::load_f32(base, kFrameXScale);
  return engine::multiply(s, frame);
}

}  // namespace

// ---- Point transform of a camera track: r3 = 16-byte result, r4 = slot, r5 =
// CameraTrack, r6 = mirror switch (low 32 bits), v1 = point (its w is
// ignored). A set switch flips the sign of x (slot `mirrorAxis` 0) or z. The
// frame is the track's reference frame when it has one, else for mode 8 the
// frame of character (slot +0xE0C & 1), else the identity; the point goes
// through it as ((row3 + x row0) + y row1) + z row2 in the vector unit, and
// (x, y, z, K1) is stored at r3. r3 = the result address.
PPC_FUNC_IMPL(__imp__sub_82420C50) {
  const uint32_t out = r32(ctx.r3), slot = r32(ctx.r4), track = r32(ctx.r5);
  const bool mirror = r32(ctx.r6) != 0;
  float q[3];
  for (int i = 0; i < 3; ++i) q[i] = guest::v128_element(ctx.v[1], i);
  if (mirror) {
    const int lane = guest::load_u32(base, slot + kSlotMirrorAxis) == 0 ? 0 : 2;
    q[lane] = std::bit_cast<float>(std::bit_cast<uint32_t>(q[lane]) ^ 0x80000000u);
  }

  guest::Frame frame(ctx, base, kFrameSize);
  const CameraTrack& tr = camera_track(base, track);
  Mat4 m = identity();
  if (tr.frame_ref != 0) {
    m = engine::load_mat4(base, tr.frame_ref);
  } else if (tr.mode == kCharacterFrameMode) {
    const auto& s = guest::at<SceneTrackSlot>(base, slot);
    const uint32_t c = static_cast<uint32_t>(s.mode_argument) & 1;
    m = character_frame(ctx, base, frame.local(kRotationLocal), c);
  }

  Vec4 r;
  for (int l = 0; l < 4; ++l) {
    float e = lane_add(m.m[3][l], lane_mul(q[0], m.m[0][l]));
    e = lane_add(e, lane_mul(q[1], m.m[1][l]));
    r[l] = lane_add(e, lane_mul(q[2], m.m[2][l]));
  }
  r[3] = guest::load_f32(base, kUnit);
  engine::store_vec4(base, out & ~0xFu, r);
  ctx.r3 = out;
}
