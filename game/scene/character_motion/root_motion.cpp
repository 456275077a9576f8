// Root motion of a slot, partner separation and the bone point history. The
// root step the pose evaluation left in the controller is turned by the
// character's facing into a world displacement (after a per-motion
// correction on a motion's first frame in the view mode); two partners whose
// collision circles overlap are pushed apart by weights of their action
// classes; every bone's position of this frame and the frame before is kept.
#include <cmath>

#include "scene/character_motion/character_body.h"
#include "scene/character_motion/motion_records.h"
#include "velra_pch.h"

using namespace velra::game::character_motion;

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::store_f32;
using guest::store_u32;

// Single-precision constants of the game image.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kSineFactor = 0x8228B9B0;
constexpr uint32_t kInnerRadius = 0x8228A5C0;  // defaults
constexpr uint32_t kOuterRadius = 0x821CD678;
constexpr uint32_t kInnerRadiusReach = 0x8228BBA8;  // action classes 1 to 3
constexpr uint32_t kOuterRadiusReach = 0x820BD90C;
constexpr uint32_t kInnerRadiusWide = 0x821CE554;  // action class 7
constexpr uint32_t kOuterRadiusWide = 0x82200B40;
constexpr uint32_t kLeastSquaredDistance = 0x823EBBA0;
constexpr uint32_t kInnerPush = 0x821CB0B8;
constexpr uint32_t kOuterPushFactor = 0x820BD90C;
// Push weights: row = class of the character moved, column = the other's.
constexpr uint32_t kPushWeights = 0x82BE4308;

constexpr uint32_t kViewMode = 0x833B4C68;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kPlayerRecords = 0x839525D0;  // volleyball players, 92 bytes each

// Character state fields.
constexpr uint32_t kX = 12, kY = 16, kZ = 20;
constexpr uint32_t kActionClass = 62;
constexpr uint32_t kRootLock = 93;

constexpr uint32_t kQuarterTurn = 0x4000;
constexpr uint32_t kBonePoints = 0x833B74B8;  // 32 entries {this frame, previous} per slot
constexpr uint32_t kBones = 32;

constexpr int32_t kNoCollision = -1;

// Collision class of the character state cs with its inner and outer radius.
int32_t collision_class(const uint8_t* base, uint32_t cs, uint32_t slot, float& inner,
                        float& outer) {
  inner = load_f32(base, kInnerRadius);
  outer = load_f32(base, kOuterRadius);
  int32_t result = kNoCollision;
  switch (load_u8(base, cs + kActionClass)) {
    case 0: result = 0; break;
    case 1:
    case 2:
    case 3:
      result = 2;
      inner = load_f32(base, kInnerRadiusReach);
      outer = load_f32(base, kOuterRadiusReach);
      break;
    case 4:
    case 5: result = 2; break;
    case 7:
      result = 1;
      inner = load_f32(base, kInnerRadiusWide);
      outer = load_f32(base, kOuterRadiusWide);
      break;
    default: break;
  }
  if (load_u32(base, kEventActive) != 0 && load_u32(base, kEventId) == 0 &&
      load_u8(base, kPlayerRecords + 92 * slot) != 0) {
    result = 3;
  }
  return result;
}

float push_weight(const uint8_t* base, int32_t moved, int32_t other) {
  return load_f32(base, kPushWeights + 4 * static_cast<uint32_t>(4 * moved + other));
}

}  // namespace

// Root-motion step of slot r3: the controller's root step turned by the
// facing and added to the position unless the root is locked; the step is
// consumed either way.
PPC_FUNC_IMPL(__imp__sub_82510218) {
  const uint32_t slot = guest::r32(ctx.r3);
  const uint32_t cs = character_state(slot);
  MotionController& mc = motion_controller(base, slot);
  guest::Frame frame(ctx, base, 128);
  const uint32_t sine = frame.local(80), cosine = frame.local(84), offset = frame.local(96);

  ctx.r3 = load_u32(base, cs + kFacing) + kQuarterTurn;
  ctx.r4 = sine;
  ctx.r5 = cosine;
  sub_8262C1B8(ctx, base);
  const float s = load_f32(base, sine), c = load_f32(base, cosine);

  float x = mc.rootStep[0], z = mc.rootStep[2];
  const float y = mc.rootStep[1];
  const float k = s * load_f32(base, kSineFactor);
  if (load_u8(base, kViewMode) == 1) {
    ctx.r3 = load_u8(base, cs + kCharacterId);
    ctx.r4 = guest::load_u16(base, cs + kLayer0Motion);
    ctx.r5 = offset;
    sub_82510600(ctx, base);
    if (guest::r32(ctx.r3) != 0 && mc.framesSinceStart.get() == 1) {
      x = x - load_f32(base, offset);
      z = z - load_f32(base, offset + 8);
    }
  }
  if (load_u8(base, cs + kRootLock) == 0) {
    const float turned_x = guest::fma(x, c, -(z * k));
    const float turned_z = guest::fma(x, k, z * c);
    store_f32(base, cs + kY, load_f32(base, cs + kY) + y);
    store_f32(base, cs + kX, load_f32(base, cs + kX) + turned_x);
    store_f32(base, cs + kZ, load_f32(base, cs + kZ) + turned_z);
  }
  const uint32_t zero = load_u32(base, kZero);
  for (uint32_t lane = 0; lane < 3; ++lane)
    store_u32(base, motion_controller_address(slot) + 4 * lane, zero);
}

// Collision class of character state r3 (0 to 3, -1 none), with its inner
// and outer radius stored at r4 and r5; r6 = slot, for the volleyball
// players of an event's opening (class 3).
PPC_FUNC_IMPL(__imp__sub_82510520) {
  float inner, outer;
  const int32_t result =
      collision_class(base, guest::r32(ctx.r3), guest::r32(ctx.r6), inner, outer);
  store_f32(base, guest::r32(ctx.r4), inner);
  store_f32(base, guest::r32(ctx.r5), outer);
  ctx.r3 = guest::sign_extend(result);
}

// Partner separation of slots r3 and r4: overlapping collision circles are
// pushed apart on the ground plane, each side by its weight; characters on
// the same spot are left alone.
PPC_FUNC_IMPL(__imp__sub_825103C0) {
  const uint32_t slot_a = guest::r32(ctx.r3), slot_b = guest::r32(ctx.r4);
  const uint32_t a = character_state(slot_a), b = character_state(slot_b);
  const float dx = load_f32(base, a + kX) - load_f32(base, b + kX);
  const float dz = load_f32(base, a + kZ) - load_f32(base, b + kZ);
  float ia, oa, ib, ob;
  const int32_t ca = collision_class(base, a, slot_a, ia, oa);
  const int32_t cb = collision_class(base, b, slot_b, ib, ob);
  if (ca == kNoCollision || cb == kNoCollision) return;

  const float outer = oa + ob;
  const float inner = ia + ib;
  const float d2 = guest::fma(dx, dx, dz * dz);
  if (!(outer * outer > d2)) return;
  if (!(d2 > load_f32(base, kLeastSquaredDistance))) return;
  const float d = std::sqrt(d2);
  const float push = d < inner ? (inner - d) + load_f32(base, kInnerPush)
                               : load_f32(base, kOuterPushFactor) * (outer - d);
  const float s = push / d;
  const float wab = push_weight(base, ca, cb), wba = push_weight(base, cb, ca);
  const float px = s * dx, pz = s * dz;
  store_f32(base, a + kX, load_f32(base, a + kX) + wab * px);
  store_f32(base, a + kZ, load_f32(base, a + kZ) + wab * pz);
  store_f32(base, b + kX, load_f32(base, b + kX) - wba * px);
  store_f32(base, b + kZ, load_f32(base, b + kZ) - wba * pz);
}

// Bone point history of slot r3: each bone's position of the previous frame
// moves to +16 of its entry and row 3 of its bone matrix becomes this frame's.
PPC_FUNC_IMPL(__imp__sub_82510320) {
  const uint32_t slot = guest::r32(ctx.r3);
  for (uint32_t bone = 0; bone < kBones; ++bone) {
    const uint32_t entry = kBonePoints + 1024 * slot + 32 * bone;
    guest::copy_guest(base, entry + 16, entry, 16);
    guest::copy_guest(base, entry, bone_matrix(bone_matrix_set(slot), bone) + 48, 16);
  }
}
