// The draw method of the line-object scene (141 elements) and its
// camera-dependent placements: element 1 turned to the camera during
// sequence 56, and the model object whose point follows the camera during
// sequence 156.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace ls = velra::game::location_scenes;
namespace lo = velra::game::location_scenes::line_object;
using guest::load_f32;
using guest::load_u32;
using guest::store_u16;
using guest::store_u32;

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}
void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3, uint32_t r4) {
  ctx.r4 = r4;
  call(ctx, base, target, r3);
}

constexpr uint32_t kElementSize = 40;
constexpr uint32_t kFixedElements = 0x82621200;
constexpr uint32_t kElementPass = 0x82620A38;
constexpr uint32_t kFadingElements = 0x82622330;
constexpr uint32_t kCameraElement = 0x82622598;
constexpr uint32_t kInstanceSetDraw = 0x825A4798;
constexpr uint32_t kHolderDraw = 0x825BA400;
constexpr uint32_t kPointSetDraw = 0x825B1ED8;  // r4 = draw kind
constexpr uint32_t kEmitterQueue = 0x826238A0;
constexpr uint32_t kCompositeQueue = 0x82621A48;
constexpr uint32_t kManagerQueue = 0x82622D18;
constexpr uint32_t kPlacedDraw = 0x825B4B50;  // r3 = element, r4 = list, r5 = matrix
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kElementDraw = 0x825B4458;
constexpr uint32_t kSequenceElementDraw = 0x82624B18;
constexpr uint32_t kSequence98 = 0x82624C28;
constexpr uint32_t kSequence98Draw = 0x82625A20;
constexpr uint32_t kCameraModelDraw = 0x82625D70;
constexpr uint32_t kMatrixWords[2] = {0x8398A530, 0x8398A528};
constexpr uint32_t kSharedMatrix = 0x8398A4E0;
constexpr uint32_t kMatrixElements = 0x82B77EAC;  // three element indices

uint32_t element(const uint8_t* base, uint32_t scene, uint32_t index) {
  return load_u32(base, scene + 4) + kElementSize * index;
}

// The scene's own elements before the view-mode transform: fixed ones, the
// element pass, the fading ones, the camera-turned one and the instance set.
void scene_elements(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  call(ctx, base, kFixedElements, scene);
  call(ctx, base, kElementPass, scene);
  call(ctx, base, kFadingElements, scene);
  call(ctx, base, kCameraElement, scene);
  if (lo::instance_set_shown(base)) call(ctx, base, kInstanceSetDraw, lo::kInstanceSet);
}

// The elements drawn at the shared matrix while both its words are set.
void matrix_elements(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  if (load_u32(base, kMatrixWords[0]) == 0 || load_u32(base, kMatrixWords[1]) == 0) return;
  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t list = frame.local(0x60), copy = frame.local(0x70);
  for (uint32_t k = 0; k < 3; ++k) {
    const uint32_t e = element(base, scene, load_u32(base, kMatrixElements + 4 * k));
    guest::copy_guest(base, copy, kSharedMatrix, 64);
    store_u32(base, list, 0);
    store_u32(base, list + 4, 0);
    ctx.r5 = copy;
    call(ctx, base, kPlacedDraw, e, list);
    call(ctx, base, kQueueModelDraw, e, list);
  }
}

// What follows the view-mode transform: the animation holder, the point sets
// and their model, the queued passes, the timed tracks, the matrix elements
// and the sequences' own models.
void scene_models(PPCContext& ctx, uint8_t* base, uint32_t scene) {
  ctx.r5 = 0;
  call(ctx, base, kHolderDraw, lo::kAnimationHolder, 0);
  if (lo::call_predicate(ctx, base, lo::kPointSetPredicate)) {
    for (uint32_t set = 0; set < 2; ++set)
      call(ctx, base, kPointSetDraw, lo::kPointSets + lo::kPointSetSize * set, 2);
    call(ctx, base, lo::kModelDraw, lo::kAnimatedModel, 0);
  }
  call(ctx, base, kEmitterQueue, scene);
  call(ctx, base, kCompositeQueue, scene);
  if (!lo::call_predicate(ctx, base, lo::kGroupPredicate) &&
      !lo::event_running(base, lo::kSceneEventId))
    call(ctx, base, lo::kTrackDraw, lo::kTrackRecord);
  call(ctx, base, kManagerQueue, scene, 0);
  call(ctx, base, lo::kTrackDraw, lo::kTrackRecordC);
  if (!lo::call_predicate(ctx, base, lo::kGroupPredicate))
    call(ctx, base, lo::kTrackDraw, lo::kTrackRecordB);
  matrix_elements(ctx, base, scene);
  call(ctx, base, kSequenceElementDraw, scene, 0);
  if (lo::call_predicate(ctx, base, kSequence98)) call(ctx, base, kSequence98Draw, scene);
  const auto running = [&](uint32_t number) {
    return lo::sequence_running(base) && lo::sequence_number(base) == number;
  };
  if (running(127)) call(ctx, base, lo::kModelDraw, 0x82E53260, 0);
  if (running(142)) call(ctx, base, lo::kModelDraw, 0x82E533B0, 0);
  if (running(156)) call(ctx, base, kCameraModelDraw, 0);
  const uint32_t number = lo::sequence_number(base);
  if (lo::sequence_shown(base) && (number == 248 || number == 250))
    call(ctx, base, lo::kModelDraw, 0x82E53650, 0);
}

constexpr ls::PropDrawRow kSceneDraw{
    .prop_count = 0,
    .after_props = scene_models,
    .before_transform = scene_elements,
};

// An element set to `m` through its matrix method (slot +32; the matrix by
// value from r4, its flag word 0), then drawn with r5 = 0.
void place_and_draw(PPCContext& ctx, uint8_t* base, uint32_t e, const engine::Mat4& m) {
  guest::Frame frame(ctx, base, 0x80);
  engine::pass_matrix(ctx, base, m, 1);
  store_u32(base, frame.local(100), 0);
  guest::call_virtual(ctx, base, e, ls::kPropSetMatrix);
  ctx.r3 = e;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, ls::kPropDrawUnit);
  guest::call_indirect(ctx, base, kElementDraw);
}

constexpr uint32_t kSequence56Window = 0x82622440;
constexpr uint32_t kSequenceElements = 0x82624AA8;  // sequence 114 or 188
constexpr uint32_t kSequenceModel = 0x82E53110;
constexpr uint32_t kSequenceElement = 23;
constexpr uint32_t kCameraAngleX = 0x839BC410, kCameraAngleY = 0x839BC414;
constexpr uint32_t kRollAngle = 0x82E52C38;
constexpr uint32_t kElementScale = 0x83C9AAA0;
constexpr uint32_t kElementPosition = 0x83C9B620;
constexpr uint32_t kRotationX = 0x82417988, kRotationY = 0x82417A58, kRotationZ = 0x82417B28;

using lo::rotation;

constexpr uint32_t kCameraModel = 0x82E53500;
constexpr uint32_t kModelReady = 1;  // slot +4
constexpr uint32_t kCameraP = 0x839BC290, kCameraQ = 0x839BC2A0;
constexpr uint32_t kReach = 0x820BD90C;
constexpr uint32_t kRaise = 0x821CE37C;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kMeshVector = 0x825B4E80;

}  // namespace

// Scene draw (r3 = the scene): its draw method, its own elements, the
// view-mode transform, then its models, queued passes and timed tracks.
PPC_FUNC_IMPL(__imp__sub_826200E8) { ls::prop_draw(ctx, base, kSceneDraw); }

// r3 = the scene, r4 = draw mode: while sequence 114 or 188 runs, its model
// object; in mode 0 also element 23 at the identity with draw kind 1, its
// kind and word back to 0 afterwards.
PPC_FUNC_IMPL(__imp__sub_82624B18) {
  const uint32_t scene = guest::r32(ctx.r3), mode = guest::r32(ctx.r4);
  if (!lo::call_predicate(ctx, base, kSequenceElements)) return;
  call(ctx, base, lo::kModelDraw, kSequenceModel, mode);
  if (mode != 0) return;
  const uint32_t e = element(base, scene, kSequenceElement);
  store_u16(base, e + 8, 1);
  store_u32(base, e + 12, 0);
  const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  place_and_draw(ctx, base, e, identity);
  store_u16(base, e + 8, 0);
  store_u32(base, e + 12, 0);
}

// r3 = the scene: within frames 430 to 500 of sequence 56, element 1 placed
// by scale, roll, the two camera angles (the first negated) and the position,
// and drawn; its draw kind is left as it is.
PPC_FUNC_IMPL(__imp__sub_82622598) {
  const uint32_t scene = guest::r32(ctx.r3);
  if (!lo::call_predicate(ctx, base, kSequence56Window)) return;
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t scratch = frame.local(0x80);
  const engine::Mat4 rz = rotation(ctx, base, scratch, kRotationZ, load_f32(base, kRollAngle));
  const engine::Mat4 rx = rotation(ctx, base, scratch, kRotationX, -load_f32(base, kCameraAngleX));
  const engine::Mat4 ry = rotation(ctx, base, scratch, kRotationY, load_f32(base, kCameraAngleY));
  engine::Mat4 m = engine::multiply(engine::multiply(rz, rx), ry);
  for (uint32_t r = 0; r < 3; ++r) {
    const float s = load_f32(base, kElementScale + 4 * r);
    for (uint32_t c = 0; c < 4; ++c) m.m[r][c] *= s;
    m.m[3][r] = load_f32(base, kElementPosition + 4 * r);
  }
  m.m[3][3] = 1.0f;
  place_and_draw(ctx, base, element(base, scene, 1), m);
}

// r3 = draw mode: when the camera-following model is ready, the point at a
// fixed reach from its raised origin towards the camera direction, in the
// model's own space, becomes its current mesh vector; then the model is
// drawn.
PPC_FUNC_IMPL(__imp__sub_82625D70) {
  const uint32_t mode = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, kCameraModel, kModelReady);
  if (guest::r32(ctx.r3) != 0) {
    float d[3];
    for (uint32_t k = 0; k < 3; ++k)
      d[k] = load_f32(base, kCameraP + 4 * k) - load_f32(base, kCameraQ + 4 * k);
    const float length2 = guest::fma(d[2], d[2], guest::fma(d[1], d[1], d[0] * d[0]));
    float n[3] = {0.0f, 0.0f, 0.0f};
    if (length2 != 0.0f) {
      const float inverse = 1.0f / std::sqrt(length2);
      for (uint32_t k = 0; k < 3; ++k) n[k] = d[k] * inverse;
    }
    const engine::Mat4 m = engine::load_mat4(base, kCameraModel + 224);
    const float zero = load_f32(base, kZero);
    const engine::Vec4 b =
        engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                engine::row(m, 3), zero, load_f32(base, kRaise), zero);
    const float reach = load_f32(base, kReach);
    float w[3];
    for (uint32_t k = 0; k < 3; ++k) w[k] = guest::fma(reach, n[k], b[k]);
    const engine::Mat4 inverse = engine::scene_inverse(ctx, base, m);
    const engine::Vec4 local =
        engine::transform_point(engine::row(inverse, 0), engine::row(inverse, 1),
                                engine::row(inverse, 2), engine::row(inverse, 3), w[0], w[1], w[2]);
    call(ctx, base, kMeshVector, kCameraModel);
    const uint32_t p = guest::r32(ctx.r3);
    for (uint32_t k = 0; k < 3; ++k) guest::store_f32(base, p + 4 * k, local[k]);
  }
  call(ctx, base, lo::kModelDraw, kCameraModel, mode);
}
