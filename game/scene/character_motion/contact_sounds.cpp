// Contact sounds: the sound of a character's contact with the ground, played
// once on request or, in automatic mode, whenever one of two tracked bones
// comes back down after being lifted. The sound depends on the character, the
// kind of surface under it and a variant number; it is played with a fresh
// token and recorded into the current replay frame.
#include "scene/character_motion/character_body.h"
#include "scene/character_motion/motion_records.h"
#include "scene/character_motion/voice_commands.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using namespace velra::game::character_motion;

constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;     // f1 = height at (f1, f2)
constexpr uint32_t kSurfaceKindSlot = 16;      // r3 = surface kind at (f1, f2)
constexpr uint32_t kReach = 0x82064494;        // KH1, passed to both queries
constexpr uint32_t kLiftHeight = 0x821CE4B8;   // Kc: a bone higher above the ground is up
constexpr uint32_t kSoundTables = 0x82BE3FA0;  // per character code: 13 words per surface kind
constexpr uint32_t kVariants = 13;
constexpr uint32_t kNoSound = 0xFFFFFFFFu;

// The tracked bones' translation rows and their bits in the contact state.
struct TrackedBone {
  uint32_t row;
  int8_t bit;
};
constexpr TrackedBone kTrackedBones[] = {{64 * 9 + 48, 1}, {64 * 3 + 48, 2}};
constexpr int8_t kCoolDown = -15;  // frames after a landing before the next test

constexpr uint32_t kPositionX = 12, kPositionZ = 20;  // CharacterState floats

void scene_query(PPCContext& ctx, uint8_t* base, uint32_t slot, float x, float z) {
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = load_f32(base, kReach);
  ctx.r6 = 0;
  guest::call_virtual(ctx, base, kSceneObject, slot);
}

// The tracked bones now higher than the lift height above the ground.
int8_t bones_up(PPCContext& ctx, uint8_t* base, uint32_t slot) {
  const uint32_t bones = bone_matrix_set(slot);
  const float lift = load_f32(base, kLiftHeight);
  int8_t up = 0;
  for (const TrackedBone& bone : kTrackedBones) {
    const uint32_t row = bones + bone.row;
    scene_query(ctx, base, kGroundHeightSlot, load_f32(base, row), load_f32(base, row + 8));
    const float height = load_f32(base, row + 4) - static_cast<float>(ctx.f1);
    if (height > lift) up = static_cast<int8_t>(up | bone.bit);
  }
  return up;
}

}  // namespace

// Contact sound of slot r3. The controller's request (+74) is 0 for none, a
// positive variant for one sound now (the request is then cleared), or a
// negative one for automatic mode, in which the state byte (+75) keeps the
// bones that were up on the last frame, or counts a cool-down up to 0 after
// each landing. Nothing plays for a variant without a sound on the surface or
// for an absent character.
PPC_FUNC_IMPL(__imp__sub_8250E260) {
  const uint32_t slot = r32(ctx.r3);
  MotionController& controller = motion_controller(base, slot);
  kCurrentController(base) = motion_controller_address(slot);
  const int8_t request = controller.contactSoundRequest;
  if (request == 0) return;
  int32_t variant = request;
  if (request > 0) {
    controller.contactSoundRequest = 0;
  } else {
    const int8_t state = controller.contactSoundState;
    if (state < 0) {
      controller.contactSoundState = static_cast<int8_t>(state + 1);
      return;
    }
    const int8_t up = bones_up(ctx, base, slot);
    if ((state & ~up) != 0) {
      variant = -request;
      controller.contactSoundState = kCoolDown;
    } else {
      controller.contactSoundState = up;
    }
  }
  if (variant <= 0) return;
  const uint32_t state = character_state(slot);
  scene_query(ctx, base, kSurfaceKindSlot, load_f32(base, state + kPositionX),
              load_f32(base, state + kPositionZ));
  const uint32_t surface = r32(ctx.r3);
  const uint32_t table = load_u32(base, kSoundTables + 4 * load_u8(base, state + kCharacterId));
  const uint32_t sound =
      load_u32(base, table + 4 * (static_cast<uint32_t>(variant) - 1 + kVariants * surface));
  if (sound == kNoSound || load_u8(base, state + kPresent) == 0) return;
  const uint32_t cue = resolve_sound_cue(ctx, base, sound);
  play_and_record_sound(ctx, base, slot, cue, 0, draw_play_token(ctx, base));
}
