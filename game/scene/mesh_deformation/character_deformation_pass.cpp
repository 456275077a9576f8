// Per-character deformation pass, run once per frame for each character slot
// after the model instance frame is opened: it binds the character's three
// (or four) model instances to its root matrix, bone matrices, model data,
// blend weights and the frame parity word, runs their deformation set-up,
// tints them and flags them for level of detail, and ends with the
// character's resource update and its secondary-motion service.
#include "velra_pch.h"

#include <algorithm>
#include <iterator>

#include "core/engine/shader_state.h"
#include "render/model_instances/model_instances.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/mesh_deformation/deformation_render.h"
#include "scene/mesh_deformation/secondary_motion.h"

namespace {

using namespace velra::game::deformation;
namespace engine = velra::game::engine;
namespace mi = velra::game::model_instances;
using engine::Mat4;
using engine::Vec4;

// CharacterState bytes.
constexpr uint32_t kStateSlot = 3;
constexpr uint32_t kStateOutfit = 5;
constexpr uint32_t kStateReset = 11;

// Model data words: each holds the address of a loaded model's data.
constexpr uint32_t kBodyModels = 0x834262C4;          // + 4 * slot
constexpr uint32_t kSecondModels = 0x834262D4;        // + 4 * slot
constexpr uint32_t kOutfitModels = 0x8342632C;        // + 4 * outfit
constexpr uint32_t kAlternativeOutfits = 0x833B4DA1;  // u8, + 6 * character
constexpr uint32_t kAlternativeOutfitStride = 6;

constexpr uint32_t kBoneMatrices = 0x833B5310;  // BoneMatrixSet of each character slot
constexpr uint32_t kBoneMatrixSetSize = 2048;
constexpr uint32_t kSlotEnabled = 0x833B8510;  // u8 per slot

constexpr uint32_t kSceneNumber = 0x833B4C6E;  // u16, meaningful in view mode 1
constexpr uint32_t kSceneValue = 0x833B4C84;   // f32

// Camera of the scene timeline: the current track slot and the slot array.
constexpr uint32_t kTrackSlotIndex = 0x839BC4B8;
constexpr uint32_t kTrackSlots = 0x839BC490;
constexpr uint32_t kTrackSlotSize = 4144;
constexpr uint32_t kTrackPosition = 208;
constexpr uint32_t kTrackValid = 3620;
constexpr uint32_t kLastTrackSlot = 7;
constexpr uint32_t kCameraBlock = 0x839BC2F0;

// The scene parameter pair, set once, and its guard bit.
constexpr uint32_t kSceneParameters = 0x83DC8FDC;
constexpr uint32_t kSceneParameterGuard = 0x83DC9028;
constexpr uint32_t kSceneParameterValue = 0x821CE4BC;

constexpr uint32_t kSpecialSceneLatch = 0x83DC89D8;
constexpr uint32_t kCounterCopy = 0x83984048, kCounter = 0x834A391C;

// Floats of the game image.
constexpr uint32_t kFarDistance = 0x82063E7C;
constexpr uint32_t kMidDistance = 0x821CE5A0;
constexpr uint32_t kSphereRadius = 0x821CB16C;
constexpr uint32_t kSpecialScaleXZ = 0x821CD6DC, kSpecialScaleY = 0x82064494;
constexpr uint32_t kSpecialAngle = 0x823EB9B8;
constexpr uint32_t kSpecialShiftY = 0x821CB0B8, kSpecialShiftZ = 0x821CE654;
constexpr uint32_t kIdentity = 0x82B77110;

constexpr uint32_t kWorkloadLimit = 130000;
constexpr uint32_t kSpecialBoneCount = 23;
constexpr uint32_t kSpecialBone = 2;
constexpr int kSpecialSetUps = 10;

// Entry flags of the level of detail and of the scenes that ask for them.
constexpr uint32_t kFlagFar = 0x10, kFlagMid = 0x01, kFlagScene = 0x08;
constexpr uint32_t kControlSceneParameter = 192;

constexpr uint16_t kParameterScenes[] = {93, 211, 234};
constexpr uint16_t kFlaggedScenes[] = {37,  45,  46,  47,  49,  69,  88,  93,  98,
                                       104, 106, 110, 128, 129, 134, 146, 206, 210,
                                       211, 222, 223, 225, 232, 233, 234};
constexpr uint16_t kSpecialScenes[] = {66, 84, 40, 125, 147, 103, 201};

// Stack frame: the sphere record, the identity handed to the sphere test and
// the substitute bone matrices of the special scene.
constexpr uint32_t kFrameSize = 0x700;
constexpr uint32_t kSphere = 0x60;
constexpr uint32_t kSphereMatrix = 0x70;
constexpr uint32_t kSpecialBones = 0xB0;
static_assert(kSpecialBones + 64 * kSpecialBoneCount <= kFrameSize);

float image_float(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

uint32_t character_state(uint32_t c) { return kCharacterStates + kCharacterStateSize * c; }
uint32_t bone_matrices(uint32_t c) { return kBoneMatrices + kBoneMatrixSetSize * c; }
uint32_t body_model(const uint8_t* base, uint32_t c) {
  return guest::load_u32(base,
                         kBodyModels + 4 * guest::load_u8(base, character_state(c) + kStateSlot));
}

template <size_t N>
bool in_set(const uint16_t (&set)[N], uint16_t scene) {
  return std::find(std::begin(set), std::end(set), scene) != std::end(set);
}
bool view_mode_scene(const uint8_t* base, const auto& set) {
  return guest::load_u8(base, kViewModeByte) == 1 &&
         in_set(set, guest::load_u16(base, kSceneNumber));
}

uint32_t call1(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3) {
  ctx.r3 = r3;
  fn(ctx, base);
  return guest::r32(ctx.r3);
}
void call2(PPCContext& ctx, uint8_t* base, PPCFunc* fn, uint32_t r3, uint32_t r4) {
  ctx.r3 = r3;
  ctx.r4 = r4;
  fn(ctx, base);
}
// The handle of outfit o's model: o + 8, or -1 (no instance) for an outfit
// whose handle would lie past the last of the 33 instance records.
constexpr int32_t kFirstOutfitHandle = 8;
int32_t outfit_handle(uint32_t outfit) {
  const int32_t h = static_cast<int32_t>(outfit) + kFirstOutfitHandle;
  return h <= mi::kLastHandle ? h : -1;
}

int32_t entry_count(PPCContext& ctx, uint8_t* base, int32_t handle) {
  return static_cast<int32_t>(call1(ctx, base, sub_824AF2D0, static_cast<uint32_t>(handle)));
}

Mat4 diagonal(float x, float y, float z, float one, float zero) {
  return {{{x, zero, zero, zero},
           {zero, y, zero, zero},
           {zero, zero, z, zero},
           {zero, zero, zero, one}}};
}

// Level-of-detail flags from scene events 0 and 1: the workload budget of
// all present characters, and the character's distance from the camera and
// its visibility.
void level_of_detail(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t c,
                     bool& far, bool& mid) {
  auto active = [&] { return guest::load_u32(base, kSceneEventActive) != 0; };
  auto event = [&] { return guest::load_u32(base, kSceneEventId); };
  if (!active()) return;
  if (event() == 0 || event() == 1) {
    const uint32_t state = character_state(c);
    const int32_t s = guest::load_u8(base, state + kStateSlot);
    const int32_t outfit = outfit_handle(guest::load_u8(base, state + kStateOutfit));
    uint32_t total = 0;
    for (uint32_t j = 0; j < kCharacterSlots; ++j) {
      if (guest::load_u8(base, character_state(j) + kCharacterPresence) == 0 ||
          body_model(base, j) == 0)
        continue;
      for (int32_t handle : {s, s + 4, outfit})
        total += call1(ctx, base, sub_824AF308, static_cast<uint32_t>(handle));
    }
    if (total > kWorkloadLimit) mid = true;
  }
  if (!active() || event() != 1) return;
  const float k0 = image_float(base, kZeroWeight);
  Vec4 target = {k0, k0, k0, k0};
  const uint32_t index = guest::load_u32(base, kTrackSlotIndex);
  if (index <= kLastTrackSlot) {
    const uint32_t slot = guest::load_u32(base, kTrackSlots) + kTrackSlotSize * index;
    if (guest::load_u32(base, slot + kTrackValid) != 0)
      target = engine::load_vec4(base, slot + kTrackPosition);
  }
  const Vec4 pos = engine::load_vec4(base, bone_matrices(c) + 48);
  const Vec4 apart = velra::game::model_slots::sub(pos, target);
  const float dist2 = velra::game::model_slots::dot3(apart, apart);
  const uint32_t sphere = frame.local(kSphere), identity = frame.local(kSphereMatrix);
  engine::store_vec4(base, sphere, {pos[0], pos[1], pos[2], image_float(base, kSphereRadius)});
  guest::copy_guest(base, identity, kIdentity, 64);
  ctx.r3 = sphere;
  ctx.r4 = kCameraBlock;
  ctx.r5 = identity;
  sub_82741A80(ctx, base);
  const float d_far = image_float(base, kFarDistance), d_mid = image_float(base, kMidDistance);
  if (guest::r32(ctx.r3) == 0 || dist2 > d_far * d_far) {
    far = true;
  } else if (dist2 > d_mid * d_mid) {
    mid = true;
  }
}

// The special scene of character slot 0: on the first kind-2 model after
// the scene's condition becomes true, the instance is set up ten times over
// with a substitute bone array whose bone 2 is slot 0's bone 2 under a fixed
// scale, turn and shift. A kind-2 model seen while the condition is false
// re-arms it.
void special_scene(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t c,
                   int32_t handle) {
  const bool condition = c == 0 && guest::load_u8(base, kViewModeByte) == 1 &&
                         guest::to_s32(guest::load_f32(base, kSceneValue)) == 1 &&
                         in_set(kSpecialScenes, guest::load_u16(base, kSceneNumber));
  if (!condition) {
    guest::store_u32(base, kSpecialSceneLatch, 0);
    return;
  }
  if (guest::load_u32(base, kSpecialSceneLatch) != 0) return;

  const uint32_t bones = frame.local(kSpecialBones);
  for (uint32_t b = 0; b < kSpecialBoneCount; ++b)
    guest::copy_guest(base, bones + 64 * b, kIdentity, 64);
  const float k0 = image_float(base, kZeroWeight), k1 = image_float(base, kUnitWeight);
  const float xz = image_float(base, kSpecialScaleXZ);
  const Mat4 scale = diagonal(xz, image_float(base, kSpecialScaleY), xz, k1, k0);
  const uint32_t turn_at = frame.local(kSpecialBones + 64 * kSpecialBone);
  ctx.r3 = turn_at;
  ctx.f1 = image_float(base, kSpecialAngle);
  sub_82417988(ctx, base);
  const Mat4 turn = engine::load_mat4(base, turn_at);
  Mat4 shift = diagonal(k1, k1, k1, k1, k0);
  shift.m[3][0] = k0;
  shift.m[3][1] = image_float(base, kSpecialShiftY);
  shift.m[3][2] = image_float(base, kSpecialShiftZ);
  const Mat4 bone = engine::load_mat4(base, bone_matrices(0) + 64 * kSpecialBone);
  engine::store_mat4(
      base, turn_at,
      engine::multiply(engine::multiply(engine::multiply(scale, turn), shift), bone));

  if (handle >= 0) {
    mi::ModelInstance& instance = mi::instance(base, handle);
    if (instance.block != 0) {
      instance.pose_pending = 1;
      instance.bones = bones;
    }
  }
  for (int i = 0; i < kSpecialSetUps; ++i)
    call2(ctx, base, sub_824AF6F0, static_cast<uint32_t>(handle), 0);
  guest::store_u32(base, kSpecialSceneLatch, 1);
}

}  // namespace

// Deformation pass of character slot r3 = c with option word r4 (bit 0x100
// adds a fourth model: the outfit chosen by the byte 0x833B4DA1 + 6 * c).
// Returns r3 = 0, touching nothing, unless the character's body model is
// loaded, the character is present and its slot enabled; else r3 = 1.
//
// Models: body part 0 (handle s), body part 1 (s + 4), the outfit (o + 8),
// with s and o the CharacterState's slot and outfit bytes. An outfit byte
// above 24 names no instance record: that model gets handle -1, which the
// instance services refuse, and no record is written for it. While the reset
// flag is set the character's resources, secondary-motion stamps and
// deformation restarts are refreshed first. In scene events 0 and 1 a
// workload over budget, or distance from the camera, flags every entry for a
// lighter (0x01) or the lightest (0x10) deformation.
PPC_FUNC_IMPL(__imp__sub_8248A8F0) {
  const uint32_t c = guest::r32(ctx.r3), option = guest::r32(ctx.r4);
  const uint32_t state = character_state(c);
  const uint32_t s = guest::load_u8(base, state + kStateSlot);
  if (guest::load_u32(base, kBodyModels + 4 * s) == 0 ||
      guest::load_u8(base, state + kCharacterPresence) == 0 ||
      guest::load_u8(base, kSlotEnabled + s) == 0) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  call1(ctx, base, sub_8248BC00, c);
  const uint32_t root = kRootMatrices + 64 * c;
  if (guest::load_f32(base, kRootResetMarkers + 4 * c) == image_float(base, kUnitWeight))
    guest::copy_guest(base, root, kRootMatrixTemplate, 64);
  if (guest::load_u8(base, state + kStateReset) != 0) {
    call1(ctx, base, sub_82473718, c);
    call1(ctx, base, sub_8248A770, s);
    call1(ctx, base, sub_8248A850, c);
  }
  call2(ctx, base, sub_8248BEC8, c, option);
  const uint32_t tint = guest::r32(ctx.r3);

  const uint32_t guard = guest::load_u32(base, kSceneParameterGuard);
  if ((guard & 1) == 0) {
    guest::store_u32(base, kSceneParameterGuard, guard | 1);
    const float value = image_float(base, kSceneParameterValue);
    guest::store_f32(base, kSceneParameters, value);
    guest::store_f32(base, kSceneParameters + 4, value);
  }
  const bool parameters = view_mode_scene(base, kParameterScenes);

  bool far = false, mid = false;
  level_of_detail(ctx, base, frame, c, far, mid);

  const uint32_t outfit = guest::load_u8(base, state + kStateOutfit);
  const uint32_t alternative =
      guest::load_u8(base, kAlternativeOutfits + kAlternativeOutfitStride * c);
  const struct {
    int32_t handle;
    uint32_t word;
    bool outfit;
  } models[] = {
      {static_cast<int32_t>(s), kBodyModels + 4 * s, false},
      {static_cast<int32_t>(s + 4), kSecondModels + 4 * s, false},
      {outfit_handle(outfit), kOutfitModels + 4 * outfit, true},
      {outfit_handle(alternative), kOutfitModels + 4 * alternative, true},
  };
  const uint32_t model_count = (option & kFourthModelOption) != 0 ? 4 : 3;
  const uint32_t weights = blend_weight_set_address(s);
  for (uint32_t i = 0; i < model_count; ++i) {
    const int32_t h = models[i].handle;
    const uint32_t handle = static_cast<uint32_t>(h);
    if (h >= 0) {
      mi::ModelInstance& instance = mi::instance(base, h);
      instance.solver = c;
      instance.param0 = guest::load_u32(base, models[i].word);
      instance.bones = bone_matrices(c);
      guest::copy_guest(base, mi::instance_address(h), root, 64);
    }
    for (uint32_t side = 0; side < 2; ++side) {
      ctx.r3 = handle;
      ctx.r4 = side;
      ctx.r5 = weights + kBlendWeightSideSize * side;
      sub_824AF448(ctx, base);
    }
    if (h >= 0) mi::instance(base, h).param1 = kFrameParity;
    if (models[i].outfit) special_scene(ctx, base, frame, c, h);
    if (h >= 0) mi::instance(base, h).bones = bone_matrices(c);
    call2(ctx, base, sub_824AF538, handle, 1);
    if (guest::load_u32(base, kCounterCopy) != guest::load_u32(base, kCounter))
      guest::store_u32(base, kCounterCopy, guest::load_u32(base, kCounter));
    if (h >= 0 && mi::instance(base, h).block != 0) mi::instance(base, h).param_request = 1;

    if (tint != 0) {
      const int32_t entries = entry_count(ctx, base, h);
      for (int32_t e = 0; e < entries; ++e) {
        ctx.v[1] = guest::load_v128(base, tint + 16);
        call2(ctx, base, sub_824AF3B8, handle, static_cast<uint32_t>(e));
      }
    }
    if (parameters) {
      const int32_t entries = entry_count(ctx, base, h);
      for (int32_t e = 0; e < entries; ++e) {
        const uint32_t entry = mi::block_entry(ctx, base, mi::instance(base, h).block, e);
        const uint32_t control =
            entry == 0 ? 0 : guest::load_u32(base, entry + offsetof(mi::DeformUnit, settings));
        if (control != 0)
          guest::store_u32(base, control + kControlSceneParameter,
                           guest::load_u32(base, kSceneParameters + 4));
      }
    }
    if (models[i].outfit && view_mode_scene(base, kFlaggedScenes)) {
      const int32_t entries = entry_count(ctx, base, h);
      for (int32_t e = 0; e < entries; ++e) call2(ctx, base, sub_824AF4C0, handle, kFlagScene);
    }
    if (far) {
      call2(ctx, base, sub_824AF4C0, handle, kFlagFar);
    } else if (mid) {
      call2(ctx, base, sub_824AF4C0, handle, kFlagMid);
    }
  }

  call2(ctx, base, sub_824747D8, c, option);
  if (tint != 0) {
    ctx.v[1] = guest::load_v128(base, tint);
    call2(ctx, base, sub_82475280, c, option);
  }
  if (parameters) {
    ctx.f1 = guest::load_f32(base, kSceneParameters);
    call2(ctx, base, sub_824750E0, c, option);
  }
  call2(ctx, base, sub_824B1198, c, s);
  ctx.r3 = 1;
}
