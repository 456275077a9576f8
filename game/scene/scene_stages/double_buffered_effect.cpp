// A scene effect that keeps two halves of working data and flips between
// them: each update runs the effect's two stages on one half, and a flipping
// update moves on to the other half for the next one.
#include "core/main_loop/main_loop.h"
#include "scene/scene_stages/parted_models.h"
#include "ppc/unbuilt_routine.h"

using namespace velra::game;

namespace {

constexpr uint32_t kModelHolder = 4;  // holder whose first word is the model object
constexpr uint32_t kFirstWords = 16;  // first working word of halves 0 and 1
constexpr uint32_t kSecondWords = 24;
constexpr uint32_t kFixedHalf = 32;
constexpr uint32_t kFlipHalf = 36;
constexpr uint32_t kParameter = 40;
constexpr uint32_t kUpdated = 64;
constexpr uint32_t kEffectSection = 16;

// The root pose's frame: outgoing arguments up to +0x9F, then its own areas.
constexpr uint32_t kRootFrame = 800;
constexpr uint32_t kRootScratch = 0xA0;
constexpr uint32_t kRootBlendArea = 0xE0;
constexpr uint32_t kPlacementCopy = 0x120;
constexpr uint32_t kRootResultWord = 0x160;

}  // namespace

// One update: r3 = effect record, r4 = caller value for both stages, r5 =
// flip flag (use the +36 half and toggle it afterwards; 0 = the +32 half),
// r6 = parameter stored at +40, r7 = the second stage's extra value. The
// stages get section 16 of the effect model's packed data (0 when it has
// none); +64 is set after every update.
PPC_FUNC_IMPL(__imp__sub_825C3FA8) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  const bool flip = r32(ctx.r5) != 0;
  const uint32_t parameter = r32(ctx.r6);
  const uint32_t extra = r32(ctx.r7);
  const uint32_t half = guest::load_u32(base, record + (flip ? kFlipHalf : kFixedHalf));

  const uint32_t model = guest::load_u32(base, guest::load_u32(base, record + kModelHolder));
  guest::call_virtual(ctx, base, model, 1);
  ctx.r3 = guest::load_u32(base, r32(ctx.r3));
  ctx.r4 = kEffectSection;
  sub_82757A30(ctx, base);
  const uint32_t section = r32(ctx.r3);

  guest::store_u32(base, record + kParameter, parameter);
  const uint32_t first = guest::load_u32(base, record + kFirstWords + 4 * half);
  ctx.r3 = record;
  ctx.r4 = value;
  ctx.r5 = section;
  ctx.r6 = first;
  sub_825C4108(ctx, base);
  ctx.r3 = record;
  ctx.r4 = guest::load_u32(base, record + kFirstWords + 4 * half);
  ctx.r5 = value;
  ctx.r6 = section;
  ctx.r7 = guest::load_u32(base, record + kSecondWords + 4 * half);
  ctx.r8 = extra;
  sub_825C61C8(ctx, base);
  guest::store_u32(base, record + kUpdated, 1);
  if (flip) {
    guest::store_u32(base, record + kFlipHalf, guest::load_u32(base, record + kFlipHalf) ^ 1);
  }
}

// Poses the root part of parted model r3 into part 0 of the pass-1 buffer r6
// and hands each of its children to the part routine: the current pose's
// root position and Euler angles, scaled by the model scale (+48) and placed
// by the motion state's placement matrix, blended during a clip transition
// toward the root of the target timeline's pose. r4 = the base id of the
// model's part entries, r5 = its part table.
PPC_FUNC_IMPL(__imp__sub_825C4108) {
  namespace pm = velra::game::parted_models;
  using velra::game::engine::Mat4;
  const uint32_t model = r32(ctx.r3);
  const uint32_t base_id = r32(ctx.r4);
  const uint32_t table = r32(ctx.r5);
  const uint32_t out = r32(ctx.r6);
  guest::Frame frame(ctx, base, kRootFrame);
  const auto& m = guest::at<pm::PartedModel>(base, model);
  const auto& motion = guest::at<pm::PartMotionState>(base, m.motion);

  Mat4 scale{};
  for (int i = 0; i < 3; ++i) scale.m[i][i] = m.scale[i];
  scale.m[3][3] = 1.0f;
  guest::copy_guest(base, frame.local(kPlacementCopy), m.motion + 32, 64);
  const Mat4 placed = engine::multiply(scale, engine::load_mat4(base, frame.local(kPlacementCopy)));
  const auto root_matrix = [&](uint32_t pose) {
    Mat4 moved{};
    for (int i = 0; i < 3; ++i) moved.m[i][i] = 1.0f;
    for (int l = 0; l < 3; ++l) moved.m[3][l] = guest::load_f32(base, pose + 4 * l);
    moved.m[3][3] = guest::load_f32(base, pm::kK1);
    return pm::euler_then(ctx, base, frame.local(kRootScratch), guest::load_f32(base, pose + 12),
                          guest::load_f32(base, pose + 16), guest::load_f32(base, pose + 20),
                          engine::multiply(moved, placed));
  };
  Mat4 root = root_matrix(motion.pose);
  if (motion.transition_remaining != 0) {
    const Mat4 target = root_matrix(pm::transition_pose(motion));
    root = pm::blend_transforms(ctx, base, kRootBlendArea, root, target,
                                pm::transition_weight(base, motion));
  }
  engine::store_mat4(base, out, root);
  pm::pose_children(ctx, base, model, 0, root, base_id, table, out, frame.local(kRootResultWord));
}

// Second stage: r3 = effect record, r4 = first working word, r5 = caller
// value, r6 = model section, r7 = second working word, r8 = extra value.
// Not built yet.
PPC_FUNC_IMPL(__imp__sub_825C61C8) { unbuilt_routine(ctx, base, 0x825C61C8); }
