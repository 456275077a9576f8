// The first step of the two-bone solve of a limb: the world target of the
// limb's end from the pose, moved by the event attachments, the ground and a
// running transition; the pole that fixes the bend plane; the position of the
// base joint (on the blended skeleton while a skeleton blend runs); and the
// aim frame at the base joint whose z axis points at the target. The bend
// solve and the end bone continue from that frame in the work matrix.
#include <cmath>

#include "scene/character_motion/limb_solve.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_f32;

// LimbRecord fields (76 bytes, four inside the CharacterBody).
constexpr uint32_t kLimbTarget = 0;       // f32 x4: target point (world)
constexpr uint32_t kLimbPole = 16;        // f32 x4: pole direction (world)
constexpr uint32_t kLimbDescriptor = 32;  // u32: address of the LimbDescriptor
constexpr uint32_t kLimbDistance = 68;    // f32: base joint to target
constexpr uint32_t kLimbDistance2 = 72;   // f32: its square
// LimbDescriptor bytes (constant game data, one record per limb).
constexpr uint32_t kDescBaseParent = 1;
constexpr uint32_t kDescUpperBone = 2;
constexpr uint32_t kDescTarget = 5;  // three pose float indices x, y, z
constexpr uint32_t kDescPolePitch = 11;
constexpr uint32_t kDescPoleHeading = 12;
constexpr uint32_t kDescFollowsTransition = 20;
constexpr uint32_t kDescArm = 22;

constexpr uint32_t kGroundReach = 0x82064494;

// CharacterBody fields read here.
constexpr uint32_t kBodyBoneOffsets = 40;
constexpr uint32_t kBodyGround = 44;
constexpr uint32_t kBodyTransitionOffset = 48;
constexpr uint32_t kBodyTransitionFraction = 372;
constexpr uint32_t kBodyOwnIndex = 398;
constexpr uint32_t kBodyBlendA = 400;
constexpr uint32_t kBodyBlendB = 401;
constexpr uint32_t kBodyTransitionActive = 411;

// PoseBlock angles of bones 23 and 0 (x, y, z).
constexpr uint32_t kPoseBone23Angles = 188;
constexpr uint32_t kPoseBone0Angles = 36;

constexpr uint32_t kPelvisBone = 2;

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kNoGround = 0x833B4C64;    // per character: non-zero keeps the pose's height
constexpr uint32_t kGroundMode = 0x833B851B;  // signed; 5, 4 and 1 keep the pose's height
constexpr uint32_t kScene = 0x82E2DB50;
constexpr uint32_t kSceneGroundSlot = 11;

// Aim rotation (rows 0-2) and the base joint's bone offset (row 3).
constexpr uint32_t kAimScratch = 0x8342D0A0;

struct Vec3 {
  float x, y, z;
};

Vec3 load_vec3(const uint8_t* base, uint32_t at) {
  return {load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8)};
}

void store_row(uint8_t* base, uint32_t at, const Vec3& v, float w) {
  store_f32(base, at, v.x);
  store_f32(base, at + 4, v.y);
  store_f32(base, at + 8, v.z);
  store_f32(base, at + 12, w);
}

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {guest::fma(a.y, b.z, -(a.z * b.y)), guest::fma(a.z, b.x, -(a.x * b.z)),
          guest::fma(a.x, b.y, -(a.y * b.x))};
}

// Unit vector along u by a reciprocal square root refined with one Newton
// step; a vector of length 0 stays zero.
Vec3 normalise(const Vec3& u) {
  const float len2 = guest::fma(u.z, u.z, guest::fma(u.y, u.y, u.x * u.x));
  if (len2 == 0.0f) return {0.0f, 0.0f, 0.0f};
  const float y = 1.0f / std::sqrt(len2);
  const float half = 0.5f * len2;
  const float y1 = guest::fma(-guest::fma(y * y, half, -0.5f), y, y);
  return {u.x * y1, u.y * y1, u.z * y1};
}

// The target point (x, y, z, w at at) times an attachment matrix, x, y and z
// rewritten.
void attach(uint8_t* base, uint32_t at, uint32_t matrix) {
  const float p[4] = {load_f32(base, at), load_f32(base, at + 4), load_f32(base, at + 8),
                      load_f32(base, at + 12)};
  float out[3];
  for (uint32_t j = 0; j < 3; ++j) {
    float v = p[3] * load_f32(base, matrix + 48 + 4 * j);
    for (int i = 2; i >= 0; --i)
      v = guest::fma(p[i], load_f32(base, matrix + 16 * static_cast<uint32_t>(i) + 4 * j), v);
    out[j] = v;
  }
  for (uint32_t j = 0; j < 3; ++j) store_f32(base, at + 4 * j, out[j]);
}

}  // namespace

// Limb set-up (r3 = CharacterBody, r4 = BoneMatrixSet, r5 = PoseBlock, r6 =
// LimbRecord): writes the limb's target (+0), pole (+16) and distance to the
// target (+68, +72), the aim rotation and base offset into 0x8342D0A0, and
// leaves the aim frame in the work matrix: rows 0-2 the unit axes X, Y, Z (Z
// toward the target), row 3 the base joint of the unblended skeleton.
PPC_FUNC_IMPL(__imp__sub_825141F0) {
  const uint32_t body = r32(ctx.r3), bones = r32(ctx.r4), pose = r32(ctx.r5);
  const uint32_t limb = r32(ctx.r6);
  const uint32_t desc = load_u32(base, limb + kLimbDescriptor);
  const uint32_t skeleton = load_u32(base, body + kBodyBoneOffsets);
  const uint32_t blend = blend_skeleton(base);
  const uint32_t character = load_u8(base, body + kBodyOwnIndex);
  const bool arm = load_u8(base, desc + kDescArm) != 0;
  const float zero = load_f32(base, kLimbZero);
  auto d = [&](uint32_t field) { return static_cast<uint32_t>(load_u8(base, desc + field)); };
  auto p = [&](uint32_t index) { return load_f32(base, pose_float(pose, index)); };
  auto offset = [&](uint32_t bone) { return bone_offset(skeleton, bone); };

  guest::Frame frame(ctx, base, 176);
  const uint32_t scratch = frame.local(80), joint = frame.local(144);
  const uint32_t sine_at = frame.local(160), cosine_at = frame.local(164);
  WorkMatrix c(ctx, base, scratch);

  // Target: the pose's point in the root's frame.
  c.load(bone_matrix(bones, kRootBone));
  ctx.f1 = p(d(kDescTarget));
  ctx.f2 = p(d(kDescTarget + 1));
  ctx.f3 = p(d(kDescTarget + 2));
  ctx.r7 = limb + kLimbTarget;
  sub_8262C850(ctx, base);
  if (arm && load_u8(base, kArmAttachmentValid) != 0) attach(base, limb, kArmAttachment);
  if (!arm && load_u8(base, kLegAttachmentValid) != 0) attach(base, limb, kLegAttachment);

  // Ground: the target follows the ground's height under it relative to the
  // ground under the root.
  const uint32_t event = load_u32(base, kEventId);
  const bool event_keeps_height = load_u32(base, kEventActive) != 0 && (event == 1 || event == 6);
  const int8_t mode = static_cast<int8_t>(load_u8(base, kGroundMode));
  if (!event_keeps_height && load_u8(base, kNoGround + character) == 0 && mode != 5 && mode != 4 &&
      mode != 1) {
    ctx.f1 = load_f32(base, limb + kLimbTarget);
    ctx.f2 = load_f32(base, limb + kLimbTarget + 8);
    ctx.f3 = load_f32(base, kGroundReach);
    ctx.r6 = 0;
    guest::call_virtual(ctx, base, kScene, kSceneGroundSlot);
    const float rise = static_cast<float>(ctx.f1) - load_f32(base, body + kBodyGround);
    store_f32(base, limb + kLimbTarget + 4, load_f32(base, limb + kLimbTarget + 4) + rise);
  }

  // Transition: the target moves by the offset times the fraction run.
  if ((load_u8(base, body + kBodyTransitionActive) & d(kDescFollowsTransition)) != 0) {
    const float fraction = load_f32(base, body + kBodyTransitionFraction);
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t at = limb + kLimbTarget + 4 * k;
      store_f32(base, at,
                guest::fma(load_f32(base, body + kBodyTransitionOffset + 4 * k), fraction,
                           load_f32(base, at)));
    }
  }

  // Pole: pitch and heading from the pose, turned by the root.
  float sine[2], cosine[2];
  const uint32_t angles[2] = {d(kDescPolePitch), d(kDescPoleHeading)};
  for (int i = 0; i < 2; ++i) {
    ctx.f1 = p(angles[i]);
    ctx.r4 = sine_at;
    ctx.r5 = cosine_at;
    sub_8262C240(ctx, base);
    sine[i] = load_f32(base, sine_at);
    cosine[i] = load_f32(base, cosine_at);
  }
  ctx.f1 = sine[1] * cosine[0];
  ctx.f2 = -sine[0];
  ctx.f3 = cosine[1] * cosine[0];
  ctx.r7 = limb + kLimbPole;
  sub_8262C7E0(ctx, base);

  // Base joint: on the blended skeleton while this limb's blend runs.
  const uint32_t upper = d(kDescUpperBone);
  const uint8_t level = load_u8(base, body + (arm ? kBodyBlendA : kBodyBlendB));
  float t = 0.0f;
  auto lerp = [&](uint32_t bone) {
    const Vec3 s = load_vec3(base, offset(bone));
    const Vec3 s2 = load_vec3(base, bone_offset(blend, bone));
    return Vec3{guest::fma(s2.x - s.x, t, s.x), guest::fma(s2.y - s.y, t, s.y),
                guest::fma(s2.z - s.z, t, s.z)};
  };
  auto place_joint = [&](const Vec3& v) {
    ctx.f1 = v.x;
    ctx.f2 = v.y;
    ctx.f3 = v.z;
    ctx.r7 = joint;
    sub_8262C850(ctx, base);
  };
  if (level != 0) {
    t = load_f32(base, kBlendPerLevel) * static_cast<float>(level);
    c.load(bone_matrix(bones, kPelvisBone));
    if (arm) {
      // The torso chain of the blended skeleton up to bone 21.
      const Vec3 o23 = lerp(23), o0 = lerp(0), o21 = lerp(21);
      c.translate(o23.x, o23.y, o23.z);
      c.rotate_zyx_by(pose + kPoseBone23Angles);
      c.translate(o0.x, o0.y, o0.z);
      c.rotate_zyx_by(pose + kPoseBone0Angles);
      c.translate(o21.x, o21.y, o21.z);
    }
    place_joint(lerp(upper));
    c.load(bone_matrix(bones, d(kDescBaseParent)));
  } else {
    c.load(bone_matrix(bones, d(kDescBaseParent)));
    place_joint(load_vec3(base, offset(upper)));
  }

  // Distance from the base joint to the target.
  const Vec3 upper_offset = load_vec3(base, offset(upper));
  store_row(base, kAimScratch + 48, upper_offset, load_f32(base, kLimbOne));
  const Vec3 target = load_vec3(base, limb + kLimbTarget);
  const Vec3 at = load_vec3(base, joint);
  const Vec3 v{target.x - at.x, target.y - at.y, target.z - at.z};
  const float dist2 = guest::fma(v.x, v.x, guest::fma(v.z, v.z, v.y * v.y));
  store_f32(base, limb + kLimbDistance2, dist2);
  store_f32(base, limb + kLimbDistance, std::sqrt(dist2));

  // Aim frame: Z at the target, X across the pole's plane, Y completing it.
  const Vec3 pole = load_vec3(base, limb + kLimbPole);
  const Vec3 z = normalise(v);
  const Vec3 x = normalise(cross(pole, v));
  const Vec3 y = normalise(cross(z, x));
  store_row(base, kAimScratch, x, zero);
  store_row(base, kAimScratch + 16, y, zero);
  store_row(base, kAimScratch + 32, z, zero);
  c.translate(upper_offset.x, upper_offset.y, upper_offset.z);
  guest::copy_guest(base, kWorkMatrix, kAimScratch, 48);
}
