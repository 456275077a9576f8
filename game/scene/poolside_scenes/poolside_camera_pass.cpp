// PoolsideScene's scene-camera target pass: four fixed objects (the fourth
// only in view mode 2), the event's model objects and props, and the
// deformation of every character standing in shallow water of area kind 4.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/camera_pass.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kObjectPassDraw = 0x825A6F18;  // r4 = the object pass
constexpr uint32_t kObjectPass = 2;
constexpr uint32_t kEventRecord = 0x833B4C68;
constexpr uint32_t kEventStateId = 0x833B4C6E;
constexpr uint32_t kEventIds = 0x82B7FDC4;
constexpr uint32_t kEventIdCount = 3;
constexpr uint32_t kEventModel = 0x82E3AE80;
constexpr uint32_t kFirstModelTest = 0x825F4410;
constexpr uint32_t kFirstModel = 0x82E3B660;
constexpr uint32_t kSecondModelTest = 0x825F3E30;
constexpr uint32_t kSecondModel = 0x82E3B510;
constexpr uint32_t kSceneDraws[] = {0x825EB6C8, 0x825F06A8, 0x825F1298};  // r4 = 0

constexpr uint32_t kSceneHost = 0x82E2DB50;
constexpr uint32_t kAreaQuerySlot = 16;
constexpr uint32_t kShallowArea = 4;
constexpr uint32_t kAreaParameter = 0x82064494;
constexpr uint32_t kWaterHeight = 0x821E083C;
constexpr uint32_t kPositionArea = 0x833B5340;  // 2048 bytes per character
constexpr uint32_t kPositionRecords = 23;
constexpr uint32_t kCharacterPresent = 0x833B852A;  // 152 bytes per character
constexpr uint32_t kDeformationJobs = 0x8248F500;
constexpr uint32_t kWaterDeformationMode = 3;

void object_pass(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  ctx.r4 = kObjectPass;
  guest::call_indirect(ctx, base, kObjectPassDraw);
}

bool test(PPCContext& ctx, uint8_t* base, uint32_t routine) {
  guest::call_indirect(ctx, base, routine);
  return guest::r32(ctx.r3) != 0;
}

void pool_draws(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  if (guest::load_u8(base, kEventRecord) == 1) {
    const uint32_t id = guest::load_u16(base, kEventStateId);
    for (uint32_t k = 0; k < kEventIdCount; ++k) {
      if (load_u32(base, kEventIds + 4 * k) == id) {
        object_pass(ctx, base, kEventModel);
        break;
      }
    }
  }
  if (test(ctx, base, kFirstModelTest)) object_pass(ctx, base, kFirstModel);
  if (test(ctx, base, kSecondModelTest)) {
    guest::call_virtual(ctx, base, kSecondModel, 1);
    if (guest::r32(ctx.r3) != 0) object_pass(ctx, base, kSecondModel);
  }
  for (const uint32_t draw : kSceneDraws) {
    ctx.r3 = scene;
    ctx.r4 = 0;
    guest::call_indirect(ctx, base, draw);
  }
}

// A present character is deformed once, at its first position record (of
// 23) that the scene host places in area kind 4 below the water height.
void water_deformation(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < 4; ++i) {
    if (guest::load_u8(base, kCharacterPresent + 152 * i) == 0) continue;
    for (uint32_t j = 0; j < kPositionRecords; ++j) {
      const uint32_t p = kPositionArea + 2048 * i + 64 * j;
      ctx.f1 = load_f32(base, p);
      ctx.f2 = load_f32(base, p + 8);
      ctx.f3 = load_f32(base, kAreaParameter);
      guest::call_virtual(ctx, base, kSceneHost, kAreaQuerySlot);
      if (load_f32(base, p + 4) < load_f32(base, kWaterHeight) &&
          guest::r32(ctx.r3) == kShallowArea) {
        ctx.r3 = i;
        ctx.r4 = kWaterDeformationMode;
        guest::call_indirect(ctx, base, kDeformationJobs);
        break;
      }
    }
  }
}

constexpr ls::CameraPassRow kPoolsideCameraPass{
    .texture_word = 0x83985484,
    .create_texture = false,
    .camera = ls::PassCamera::SlotPreset,
    .slot = ls::PassSlot::ModeOrSlot,
    .vector_x = kWaterHeight,
    .props = {0x82E399D8, 0x82E39A00, 0x82E39A28},
    .prop_count = 3,
    .view_mode_2_prop = 0x82E39AF0,
    .extra_draw = pool_draws,
    .deformation = water_deformation,
};

}  // namespace

// Scene-camera target pass of PoolsideScene: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_825E9478) { ls::camera_pass(ctx, base, kPoolsideCameraPass); }
