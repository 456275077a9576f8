// Aiming a character's two eyes at its gaze target, and keeping each eye's
// (pitch, yaw) inside the eight-sided eye range of the character's model.
// Eye positions, range polygons and constants come from the game image.
#include <cmath>

#include "scene/character_motion/character_body.h"
#include "scene/character_motion/gaze_record.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;
using velra::game::character_motion::bone_offset;
using velra::game::character_motion::GazeRecord;
using velra::game::character_motion::skeleton_of;

constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each; +1 character id
constexpr uint32_t kCharacterStateBytes = 152;
constexpr uint32_t kEyeRangeTables = 0x82E6E920;  // range polygon address per id (0 = none)
constexpr uint32_t kZero = 0x823E9434;            // K0
constexpr uint32_t kOne = 0x82063DE0;             // K1
constexpr uint32_t kBehindDepth = 0x823EB800;     // double: depth of a target behind the head
constexpr uint32_t kRangeScale = 0x821CE4A4;      // scale of the polygon when enabled
constexpr uint32_t kRangeScaled = 0x833B4C68;     // byte: 1 = scale the polygon
constexpr uint32_t kHeadFrame = 0x03000000;       // frame selector of the own head bone

// GazeRecord fields.
constexpr uint32_t kTarget = offsetof(GazeRecord, target);
constexpr uint32_t kPitch17 = offsetof(GazeRecord, pitch17),
                   kPitch16 = offsetof(GazeRecord, pitch16);
constexpr uint32_t kYaw17 = offsetof(GazeRecord, yaw17), kYaw16 = offsetof(GazeRecord, yaw16);

constexpr uint32_t kRangeVertexBytes = 16;
constexpr int kRangeEdges = 8;

uint8_t character_id(const uint8_t* base, uint32_t character) {
  return load_u8(base, kCharacterStates + kCharacterStateBytes * character + 1);
}

float cross(float u_pitch, float u_yaw, float v_pitch, float v_yaw) {
  return u_pitch * v_yaw - u_yaw * v_pitch;
}

}  // namespace

// Eye angles of GazeRecord r3 for character r4: the target in head space,
// measured from each eye's position, as a pitch and a yaw per eye. A target
// behind the head is taken at a fixed forward depth, and eyes that would turn
// apart for it look straight ahead.
PPC_FUNC_IMPL(__imp__sub_82518C50) {
  const uint32_t gaze = r32(ctx.r3), character = r32(ctx.r4);
  ctx.r3 = character;
  ctx.r4 = kHeadFrame;
  ctx.v[1] = guest::load_v128(base, gaze + kTarget);
  sub_82518548(ctx, base);
  const float lx = guest::v128_element(ctx.v[1], 0), ly = guest::v128_element(ctx.v[1], 1);
  const float z0 = guest::v128_element(ctx.v[1], 2);
  const float lz = z0 >= 0.0f ? z0 : static_cast<float>(guest::load_f64(base, kBehindDepth));
  const uint32_t offsets = skeleton_of(base, character_id(base, character));
  struct Eye {
    uint32_t bone, pitch, yaw;
  };
  for (const Eye& eye : {Eye{17, kPitch17, kYaw17}, Eye{16, kPitch16, kYaw16}}) {
    const uint32_t at = bone_offset(offsets, eye.bone);
    const float dx = lx - load_f32(base, at), dy = ly - load_f32(base, at + 4);
    const float dz = lz - load_f32(base, at + 8);
    const float sum = guest::fma(dx, dx, dz * dz);
    const float h = sum == 0.0f ? 0.0f : std::sqrt(sum);
    guest::v128_set_element(ctx.v[1], 0, -dy);
    guest::v128_set_element(ctx.v[1], 1, dx);
    guest::v128_set_element(ctx.v[2], 0, h);
    guest::v128_set_element(ctx.v[2], 1, dz);
    for (int lane = 2; lane < 4; ++lane) {
      guest::v128_set_element(ctx.v[1], lane, 0.0f);
      guest::v128_set_element(ctx.v[2], lane, 1.0f);
    }
    sub_82518290(ctx, base);
    store_f32(base, gaze + eye.pitch, guest::v128_element(ctx.v[1], 0));
    store_f32(base, gaze + eye.yaw, guest::v128_element(ctx.v[1], 1));
  }
  const float k0 = load_f32(base, kZero);
  if (load_f32(base, gaze + kYaw17) > k0 && load_f32(base, gaze + kYaw16) < k0 && z0 <= k0) {
    store_f32(base, gaze + kYaw17, k0);
    store_f32(base, gaze + kYaw16, k0);
  }
}

// Eye range of GazeRecord r3 for character r4: each eye's (pitch, yaw) that
// lies outside the model's range polygon is pulled along the line to the
// origin onto the nearest border crossing. Eye 17's yaw is tested mirrored so
// that one polygon serves both eyes.
PPC_FUNC_IMPL(__imp__sub_82519728) {
  const uint32_t gaze = r32(ctx.r3), character = r32(ctx.r4);
  const uint32_t polygon = load_u32(base, kEyeRangeTables + 4 * character_id(base, character));
  if (polygon == 0) return;
  const float k0 = load_f32(base, kZero), k1 = load_f32(base, kOne);
  const bool scaled = load_u8(base, kRangeScaled) == 1;
  const float scale = load_f32(base, kRangeScale);
  auto vertex = [&](int k, int lane) {
    const float v = load_f32(base, polygon + kRangeVertexBytes * k + 4 * lane);
    return scaled ? v * scale : v;
  };
  store_f32(base, gaze + kYaw17, -load_f32(base, gaze + kYaw17));
  for (const auto& [pitch_at, yaw_at] :
       {std::pair{kPitch17, kYaw17}, std::pair{kPitch16, kYaw16}}) {
    float pitch = load_f32(base, gaze + pitch_at), yaw = load_f32(base, gaze + yaw_at);
    float s = k1;
    for (int k = 0; k < kRangeEdges; ++k) {
      const float a_pitch = vertex(k, 0), a_yaw = vertex(k, 1);
      const float e_pitch = vertex(k + 1, 0) - a_pitch, e_yaw = vertex(k + 1, 1) - a_yaw;
      const float den = cross(pitch, yaw, e_pitch, e_yaw);
      const float num = cross(a_pitch, a_yaw, e_pitch, e_yaw);
      if (den == k0) continue;
      const float n = num / den;
      if (n > k0 && n < k1 && n < s) s = n;
    }
    if (s > k0 && s < k1) {
      pitch *= s;
      yaw *= s;
    }
    store_f32(base, gaze + pitch_at, pitch);
    store_f32(base, gaze + yaw_at, yaw);
  }
  store_f32(base, gaze + kYaw17, -load_f32(base, gaze + kYaw17));
}
