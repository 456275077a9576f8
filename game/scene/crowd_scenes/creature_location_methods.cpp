// CreatureLocation: its environment set-up, its staged pass with the hooks
// of its scripted scenes, and its small methods (the view predicates, the
// collector of tracked positions and the one-store reset of a record).
#include <array>

#include "scene/location_scenes/location_setup.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/track_camera_view.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
using guest::load_u32;
using guest::load_u8;

constexpr ls::LocationSetupRow kCreatureSetup{
    .ground = {.service = ls::kGroundService,
               .header = 0,
               .first_count = 956,
               .second_count = 1845,
               .arrays_float = 0x821CB124,
               .grid_floats = {0x823EBDC0, 0x821944DC, 0x823EBDC4, 0x821CE538, 0x821CE4A4},
               .grid_columns = 101,
               .grid_rows = 101,
               .slot_offset_in_r8 = true,
               .needs_block = true},
    .conditions = 150};
constexpr ls::ThunkRow kCreatureSetupEntry{0x826077C8};

constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventId = 0x833B7454;
constexpr uint32_t kSceneByte = 0x833B4C68;
constexpr uint32_t kSceneNumber = 0x833B4C6E;
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kPauseWord = 0x82E2DD3C;
constexpr uint32_t kRest = 0x823E9434;

// The stages of the staged pass.
constexpr uint32_t kModel = 0x82E49890;
constexpr uint32_t kModelEvaluate = 0x825B0050;
constexpr uint32_t kElements = 0x82E49730;
constexpr uint32_t kElementArray = 144;
constexpr uint32_t kElementStep = 0x825AB130;
constexpr uint32_t kHolder = 0x83C7BE10;
constexpr uint32_t kHolderPose = 0x825B9830;
constexpr uint32_t kStageFourObject = 0x82E2DA60;
constexpr uint32_t kInstanceSet = 0x82E49810;
constexpr uint32_t kInstanceSetAdvance = 0x825A4550;
constexpr uint32_t kHookStep = 0x8260A4F0;

// The hooks of the scripted scenes and the scenes without the global
// emitter step.
constexpr uint32_t kHooks = 0x82E498C4;
constexpr uint32_t kHookCount = 4;
constexpr uint32_t kQuietScenes = 0x82B79F4C;
constexpr uint32_t kQuietSceneCount = 4;
constexpr uint32_t kGlobalEmitterStep = 0x826752D0;
constexpr uint32_t kEmitterUpdate = 0x82672C20;

// The tracked positions.
constexpr uint32_t kMatrixBlocks = 0x833B5310;
constexpr uint32_t kMatrixBlockSize = 2048;
constexpr uint32_t kBall = 0x8394E878;
constexpr uint32_t kBallFlag = 0x83950563;
constexpr uint32_t kPositionCount = 160;

bool event_zero_runs(const uint8_t* base) {
  return load_u32(base, kEventActive) != 0 && load_u32(base, kEventId) == 0;
}

void call_r3(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

}  // namespace

// The environment set-up: the location's ground tables go to the
// environment object and its 150 pending entries to the slot registry.
// Nothing happens while the slot's data block is not loaded.
PPC_FUNC_IMPL(__imp__sub_826077C8) { ls::location_setup(ctx, base, kCreatureSetup); }

// The environment set-up method.
PPC_FUNC_IMPL(__imp__sub_826078D8) { ls::thunk_method(ctx, base, kCreatureSetupEntry); }

// Staged pass: r3 = the location object, r4 = the stage. Stage 2 evaluates
// the six-part model, stage 3 animates the element record (while event 0
// runs) and the animation holder, stage 4 advances the instance set and the
// location's effects; other stages do nothing.
PPC_FUNC_IMPL(__imp__sub_82607128) {
  const uint32_t object = guest::r32(ctx.r3);
  switch (guest::r32(ctx.r4)) {
    case 2: call_r3(ctx, base, kModelEvaluate, kModel); break;
    case 3:
      if (event_zero_runs(base)) {
        guest::call_virtual(ctx, base, kElements, 1);
        if (load_u32(base, kElements + kElementArray) != 0) {
          call_r3(ctx, base, kElementStep, kElements);
        }
      }
      call_r3(ctx, base, kHolderPose, kHolder);
      break;
    case 4:
      guest::call_virtual(ctx, base, kStageFourObject, 3);
      call_r3(ctx, base, kInstanceSetAdvance, kInstanceSet);
      call_r3(ctx, base, kHookStep, object);
      break;
    default: break;
  }
}

// The scripted-scene hooks (unpaused, each while its scene plays; the state
// is read again after every hook), the global emitter step unless a scene
// of the quiet list plays, and the per-frame emitter update.
PPC_FUNC_IMPL(__imp__sub_8260A4F0) {
  uint8_t playing = load_u8(base, kSceneByte);
  uint16_t number = guest::load_u16(base, kSceneNumber);
  for (uint32_t k = 0; k < kHookCount; ++k) {
    const uint32_t hook = kHooks + 8 * k;
    if (playing == 1 && number == load_u32(base, hook) && load_u32(base, kPauseWord) == 0) {
      guest::call_indirect(ctx, base, load_u32(base, hook + 4));
      playing = load_u8(base, kSceneByte);
      number = guest::load_u16(base, kSceneNumber);
    }
  }
  bool quiet = false;
  if (playing == 1 || load_u8(base, kModeByte) == 2) {
    for (uint32_t k = 0; k < kQuietSceneCount && !quiet; ++k) {
      quiet = number == load_u32(base, kQuietScenes + 4 * k);
    }
  }
  if (!quiet) guest::call_indirect(ctx, base, kGlobalEmitterStep);
  guest::call_indirect(ctx, base, kEmitterUpdate);
}

// r3 = 1 while the location is seen through track camera 6, a scripted
// scene plays, the mode byte is 2 or the flag byte 0x833B8DE8 is set.
PPC_FUNC_IMPL(__imp__sub_82607658) {
  ctx.r3 = ls::track_camera_view(base) || load_u8(base, kSceneByte) == 1 ||
           load_u8(base, kModeByte) == 2 || load_u8(base, 0x833B8DE8) != 0;
}

// r3 = 1 when the timing block's word +8 is 1.
PPC_FUNC_IMPL(__imp__sub_826076D0) { ctx.r3 = load_u32(base, 0x82E2DD18) == 1; }

// r3 = the position list: entries 1 to 4 are the translations of the first
// matrices of the four matrix blocks; while event 0 runs with the ball in
// play, entry 5 is the ball's position. The count goes to +160.
PPC_FUNC_IMPL(__imp__sub_826078E0) {
  const uint32_t list = guest::r32(ctx.r3);
  for (uint32_t i = 0; i < 4; ++i) {
    guest::copy_guest(base, list + 16 * (i + 1), kMatrixBlocks + kMatrixBlockSize * i + 48, 16);
  }
  uint32_t count = 4;
  if (event_zero_runs(base) && load_u8(base, kBallFlag) == 1) {
    for (uint32_t j = 0; j < 3; ++j) {
      guest::store_f32(base, list + 80 + 4 * j, guest::load_f32(base, kBall + 4 * j));
    }
    guest::store_f32(base, list + 92, guest::load_f32(base, kRest));
    count = 5;
  }
  guest::store_u32(base, list + kPositionCount, count);
}

// r3 = the object: the float +120 of its record n (word +104) takes the
// start value.
PPC_FUNC_IMPL(__imp__sub_8260B610) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t n = load_u32(base, object + 104);
  guest::store_f32(base, object + 120 + 32 * n, guest::load_f32(base, kRest));
}
