// RaceCourseScene's scenery draw: the instance batches (under the scenery
// lock, against the worker thread's fill), one prop per record of two
// placement tables, a prop at the race's pose and the props of the race's
// phase.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/camera_pass.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/motion_prop_scenes/race_course_scenery.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kSceneryInstanceSet = 0x82E38070;
constexpr uint32_t kUpperBatch = 0x82E38088;
constexpr uint32_t kLowerBatch = 0x82E38150;
constexpr uint32_t kDrawSet = 0x825ACEE0;    // r4 = the scene object drawing it
constexpr uint32_t kDrawBatch = 0x825AC708;  // r4 = the scene object drawing it
constexpr uint32_t kRotationY = 0x82417A58;
constexpr uint32_t kQueueMatrixCommand = 0x825B4B50;
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kRacePose = 0x8263A588;
constexpr uint32_t kEulerRotation = 0x82440050;
constexpr uint32_t kDrawProp = 0x825B4458;

constexpr uint32_t kPlacementBlock = 0x83CA4FD0;
struct PlacedTable {
  uint32_t count_word;  // in the placement block
  uint32_t records;     // 48 bytes each: position at +16, heading at +32
  uint32_t prop;
};
constexpr PlacedTable kPlacedTables[] = {{68, 0x834E6D90, 53}, {72, 0x834E69D0, 54}};
constexpr uint32_t kPlacedStride = 48;

constexpr uint32_t kPoseProp = 48;
constexpr uint32_t kPhaseWord = 0x834D86B0;
constexpr uint32_t kPhaseOneProp = 86;
constexpr uint32_t kLatePhaseProp = 55;
constexpr uint32_t kViewModeWord = 0x82E2DDD8;
constexpr uint32_t kImageZero = 0x823E9434;
constexpr uint32_t kPhaseOneOffsetY = 0x823EBA70;
constexpr uint32_t kImageUnit = 0x82063DE0;

// Frame: the matrix at +0x70, the command list at +0xB0, the angles at +0xC0.
constexpr uint32_t kDrawFrame = 0x100;
constexpr uint32_t kMatrix = 0x70;
constexpr uint32_t kList = 0xB0;
constexpr uint32_t kAngles = 0xC0;

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  auto& p = guest::at<ls::ScenePropObject>(base, prop);
  p.draw_variant = 1;
  p.draw_word = 0;
  ctx.r3 = prop;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kImageUnit);
  guest::call_indirect(ctx, base, kDrawProp);
}

void set_prop_matrix(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t prop,
                     const engine::Mat4& m) {
  engine::pass_matrix(ctx, base, m, 1);
  guest::set_stack_arg(base, sp, 10, uint64_t{0});
  guest::call_virtual(ctx, base, prop, ls::kPropSetMatrix);
}

}  // namespace

// Scenery draw (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825E2F80) {
  guest::Frame frame(ctx, base, kDrawFrame);
  const uint32_t object = guest::r32(ctx.r3);
  const auto prop = [&](uint32_t k) { return ls::scene_prop(base, object, k); };
  {
    // The worker thread's fill of the set and batches is never half seen.
    std::lock_guard lock(ls::race_scenery_lock());
    ctx.r3 = kSceneryInstanceSet;
    ctx.r4 = prop(22);
    guest::call_indirect(ctx, base, kDrawSet);
    ctx.r3 = kUpperBatch;
    ctx.r4 = prop(33);
    guest::call_indirect(ctx, base, kDrawBatch);
    ctx.r3 = kLowerBatch;
    ctx.r4 = prop(32);
    guest::call_indirect(ctx, base, kDrawBatch);
  }

  const uint32_t matrix = frame.local(kMatrix), list = frame.local(kList);
  for (const PlacedTable& table : kPlacedTables) {
    const uint32_t count = load_u32(base, kPlacementBlock + table.count_word);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t record = table.records + kPlacedStride * i;
      ctx.r3 = matrix;
      ctx.f1 = load_f32(base, record + 32);
      guest::call_indirect(ctx, base, kRotationY);
      for (uint32_t k = 0; k < 3; ++k) {
        guest::store_f32(base, matrix + 48 + 4 * k, load_f32(base, record + 16 + 4 * k));
      }
      guest::store_f32(base, matrix + 60, 1.0f);
      guest::store_u32(base, list, 0);
      guest::store_u32(base, list + 4, 0);
      const uint32_t p = prop(table.prop);
      auto& placed = guest::at<ls::ScenePropObject>(base, p);
      placed.draw_variant = 1;
      placed.draw_word = 0;
      ctx.r3 = p;
      ctx.r4 = list;
      ctx.r5 = matrix;
      guest::call_indirect(ctx, base, kQueueMatrixCommand);
      ctx.r3 = p;
      ctx.r4 = list;
      guest::call_indirect(ctx, base, kQueueModelDraw);
    }
  }

  // The prop at the race's pose: the rotation of its angles, then its
  // position as the translation row.
  const uint32_t angles = frame.local(kAngles);
  ctx.r3 = angles;
  guest::call_indirect(ctx, base, kRacePose);
  const engine::Vec4 position = engine::vreg(ctx, 1);
  ctx.r3 = matrix;
  engine::set_vreg(ctx, 1, engine::load_vec4(base, angles));
  guest::call_indirect(ctx, base, kEulerRotation);
  engine::Mat4 pose = engine::load_mat4(base, matrix);
  engine::Mat4 translation{};
  for (int d = 0; d < 4; ++d) translation.m[d][d] = 1.0f;
  for (int k = 0; k < 3; ++k) translation.m[3][k] = position[k];
  pose = engine::multiply(pose, translation);
  set_prop_matrix(ctx, base, frame.sp(), prop(kPoseProp), pose);
  draw_prop(ctx, base, prop(kPoseProp));

  const uint32_t phase = load_u32(base, kPhaseWord);
  if (phase == 1) {
    const float zero = load_f32(base, kImageZero), unit = load_f32(base, kImageUnit);
    engine::Mat4 m = ls::image_identity(base);
    if (load_u32(base, kViewModeWord) == 1) {
      m = engine::Mat4{};
      for (int d = 0; d < 4; ++d) m.m[d][d] = 1.0f;
      m.m[3][0] = zero;
      m.m[3][1] = load_f32(base, kPhaseOneOffsetY);
      m.m[3][2] = zero;
      m.m[3][3] = unit;
    }
    set_prop_matrix(ctx, base, frame.sp(), prop(kPhaseOneProp), m);
    draw_prop(ctx, base, prop(kPhaseOneProp));
  } else if (phase == 12 || phase == 16) {
    draw_prop(ctx, base, prop(kLatePhaseProp));
  }
}
