// Rope chains: the set-up from the part stream and the per-frame step. A
// rope hangs between two ends fixed to matrices of the model; each pass the
// step re-reads both ends, drags the points along with the first end's
// matrix, adds gravity, the scene force and each point's kept motion, clamps
// the points above the ground, limits the distance between neighbours from
// both ends and lets the colliders bend every link out of the body. A
// rigid-hold mode instead turns the stored links with the first end's
// matrix. Live ropes (drawn as rigid parts) are stepped on the direct road,
// all others on the worker road.
#include "render/model_slots/model_slot_math.h"
#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using engine::Mat4;
using guest::r32;

namespace {

constexpr uint32_t kGroundMargin = 0x821CE114;
constexpr uint32_t kSlotRigidHold = 0xD820;  // bit 2 set: turn the links instead of simulating
constexpr uint32_t kRigidHoldBit = 0x4;
constexpr uint32_t kResetPasses = 12;

// The collider call takes the slot's matrix block by value from r7 (argument
// slot 4): its first 32 bytes in r7..r10, the rest at their homes from r1 + 80.
constexpr uint32_t kBlockSlot = 4, kBlockRegisterBytes = 32;
constexpr uint32_t kFrameBytes = 0x1900;
constexpr uint32_t kLocalPrev = 0x1800, kLocalForce = 0x1810, kLocalNormal = 0x1820;
constexpr uint32_t kLocalPoint = 0x1830;

Vec4 direction(const Mat4& m, const Vec4& v) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 splat(0.0f), v[0], v[1], v[2]);
}

struct RopeStep {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t rope_at;
  RopeChain& rope;
  uint32_t slot;
  uint32_t n;
  const guest::Frame& frame;

  uint32_t point(uint32_t i) const { return rope.points + sizeof(RopePoint) * i; }
  uint32_t end_point(uint32_t k) const {
    return rope_at + offsetof(RopeChain, ends) + sizeof(RopeAnchor) * k +
           offsetof(RopeAnchor, model_point);
  }
  Mat4 end_matrix(uint32_t k) const {
    return engine::load_mat4(base, bone_matrix_address(base, slot, rope.ends[k].bone));
  }
  // The end's point in model space, stored in the anchor.
  Vec4 place_end(uint32_t k, const Mat4& m) {
    RopeAnchor& a = rope.ends[k];
    const Vec4 p = through_matrix(m, a.point[0], a.point[1], a.point[2]);
    for (int l = 0; l < 3; ++l) a.model_point[l] = p[l];
    return p;
  }
  Vec4 stored_end(uint32_t k, float w) const {
    const RopeAnchor& a = rope.ends[k];
    return {a.model_point[0], a.model_point[1], a.model_point[2], w};
  }

  // The points on the straight line between the ends, at rest.
  void lay_out() {
    const float k0 = image_float(base, kK0);
    const Vec4 p0 = place_end(0, end_matrix(0));
    const Vec4 p1 = place_end(1, end_matrix(1));
    const float s = flush(image_float(base, kK1) / static_cast<float>(static_cast<int32_t>(n) - 1));
    const Vec4 d = scale(sub(p1, p0), s);
    for (uint32_t i = 0; i < n; ++i) {
      Vec4 p = i == 0 ? p0 : add(p0, scale(d, static_cast<float>(i)));
      p[3] = k0;
      store_vec4(base, point(i), p);
      store_vec4(base, point(i) + 32, splat(0.0f));
      store_vec4(base, point(i) + 48, p);
    }
  }

  void limit(uint32_t moved, uint32_t fixed, float length) {
    ctx.r3 = moved;
    ctx.r4 = fixed;
    ctx.f1 = length;
    sub_82472010(ctx, base);
  }

  void pass() {
    const ModelSlot& s = slot_at(base, slot);
    const Mat4 m0 = end_matrix(0), m1 = end_matrix(1);
    const Vec4 p0 = place_end(0, m0);
    place_end(1, m1);
    const Vec4 d0 = direction(m0, lean_of(0)), d1 = direction(m1, lean_of(1));

    sub_82475B58(ctx, base);
    const uint32_t mode = r32(ctx.r3);
    const uint32_t normal = frame.local(kLocalNormal);
    ctx.r3 = mode;
    ctx.r5 = normal;
    ctx.f1 = p0[0];
    ctx.f2 = p0[2];
    sub_82489988(ctx, base);
    const float ground = static_cast<float>(ctx.f1);

    const float factor = s.step_factor;
    const float g = -flush(flush(factor * float(s.sag_scale)) * float(rope.gravity_scale));
    const float spacing =
        flush(image_float(base, kK1) / static_cast<float>(static_cast<int32_t>(n) - 1));
    const Vec4 step = scale(sub(d0, d1), spacing);
    Vec4 lean = d0;

    // The first end's motion since the stored reference point of its matrix,
    // weighted per axis. Only matrices 0 to 31 keep a reference point.
    Vec4 drag = splat(0.0f);
    const uint8_t b0 = rope.ends[0].bone;
    if (b0 < kBones)
      drag = mul(sub(engine::row(m0, 3),
                     load_vec4(base, slot + offsetof(ModelSlot, previous_positions) + 16 * b0)),
                 load_vec4(base, slot + offsetof(ModelSlot, motion_factor)));

    const float gain = rope.motion_gain, keep = rope.velocity_keep;
    const float force_scale = rope.force_scale, margin = image_float(base, kGroundMargin);
    const uint32_t force_at = frame.local(kLocalForce), point_at = frame.local(kLocalPoint);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = point(i);
      Vec4 p = load_vec4(base, at);
      Vec4 q = load_vec4(base, at + 48);
      Vec4 v = load_vec4(base, at + 32);
      v = add(mul(sub(sub(p, q), drag), splat(gain)), v);
      v = scale(v, keep);
      v[1] = flush(v[1] + g);

      ctx.r3 = force_at;
      ctx.r4 = 0;
      ctx.r5 = at;
      ctx.r6 = owner;
      guest::call_indirect(ctx, base, 0x825C9D08);
      const Vec4 force = scale(scale(load_vec4(base, force_at), force_scale), factor);
      for (uint32_t l = 0; l < 3; ++l)
        guest::store_f32(base, slot + offsetof(ModelSlot, field_force) + 4 * l, force[l]);

      v = add(v, force);
      q = p;
      p = add(add(add(p, v), drag), lean);
      lean = sub(lean, step);

      store_vec4(base, point_at, p);
      ctx.r3 = mode;
      ctx.r4 = point_at;
      ctx.r6 = normal;
      ctx.f1 = ground;
      ctx.f2 = margin;
      sub_82475D60(ctx, base);
      const Vec4 c = engine::vreg(ctx, 1);
      const Vec4 moved = sub(p, c);
      if (dot3(moved, moved) > 0.0f) v = splat(0.0f);
      store_vec4(base, at, c);
      store_vec4(base, at + 48, q);
      store_vec4(base, at + 32, v);
    }

    const float length = rope.link_length;
    for (uint32_t i = 0; i < n; ++i) limit(point(i), i == 0 ? end_point(0) : point(i - 1), length);
    for (uint32_t i = n; i-- > 0;)
      limit(point(i), i + 1 == n ? end_point(1) : point(i + 1), length);

    const uint32_t prev_at = frame.local(kLocalPrev);
    Vec4 prev = stored_end(0, image_float(base, kK0));
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = point(i);
      store_vec4(base, at + 16, sub(load_vec4(base, at), prev));
      store_vec4(base, prev_at, prev);
      collide(prev_at, at + 16, length);
      prev = add(prev, load_vec4(base, at + 16));
      store_vec4(base, at, prev);
    }
  }

  Vec4 lean_of(uint32_t k) const {
    const RopeAnchor& a = rope.ends[k];
    return {a.lean[0], a.lean[1], a.lean[2], 0.0f};
  }

  void collide(uint32_t start, uint32_t link, float length) {
    uint64_t* registers[] = {&ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (uint32_t i = 0; i < 4; ++i)
      *registers[i] = guest::load_u64(base, slot + kTailOffset + 8 * i);
    guest::copy_guest(base, guest::stack_arg_address(frame.sp(), kBlockSlot) + kBlockRegisterBytes,
                      slot + kTailOffset + kBlockRegisterBytes, kTailSize - kBlockRegisterBytes);
    ctx.r3 = rope.colliders;
    ctx.r5 = start;
    ctx.r6 = link;
    ctx.f1 = length;
    sub_82478C28(ctx, base);
  }

  // The links turned from the first end's matrix of the last step to its
  // matrix now; positions and velocities stay.
  void rigid_hold() {
    const Mat4 previous = engine::load_mat4(base, rope_at + offsetof(RopeChain, previous_frame));
    const Mat4 inverse = engine::scene_inverse(ctx, base, previous);
    const Mat4 m0 = end_matrix(0);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t at = point(i) + 16;
      store_vec4(base, at, direction(m0, direction(inverse, load_vec4(base, at))));
    }
  }

  uint32_t owner = 0;
};

}  // namespace

// Rope chain set-up: r3 = RopeChain, r4 = RopeChainDesc, r5 = address of the
// slot's data cursor word, or 0 when a variant is applied to a rope that
// keeps its points. Copies the description into the record; with a cursor,
// records the cursor as the point array and reserves n x 64 cleared bytes.
PPC_FUNC_IMPL(__imp__sub_82483D90) {
  const uint32_t cursor = r32(ctx.r5);
  auto& rope = guest::at<RopeChain>(base, r32(ctx.r3));
  const auto& d = guest::at<RopeChainDesc>(base, r32(ctx.r4));
  rope.point_count = d.point_count;
  rope.value2 = d.value2;
  rope.rigid_draw = d.rigid_draw;
  rope.ends[0].bone = d.first_bone;
  rope.ends[1].bone = d.second_bone;
  for (uint32_t l = 0; l < 3; ++l) {
    rope.ends[0].point[l] = d.first_point[l];
    rope.ends[0].lean[l] = d.first_lean[l];
    rope.ends[1].point[l] = d.second_point[l];
    rope.ends[1].lean[l] = d.second_lean[l];
  }
  guest::copy_guest(base, r32(ctx.r3) + offsetof(RopeChain, link_length),
                    r32(ctx.r4) + offsetof(RopeChainDesc, factors), sizeof(d.factors));
  guest::copy_guest(base, r32(ctx.r3) + offsetof(RopeChain, colliders),
                    r32(ctx.r4) + offsetof(RopeChainDesc, lists), sizeof(d.lists));
  if (cursor == 0) return;
  rope.points = guest::load_u32(base, cursor);
  ctx.r3 = cursor;
  ctx.r4 = 64 * static_cast<uint32_t>(rope.point_count);
  sub_82471908(ctx, base);
}

// Rope chain step: r3 = RopeChain, r4 = owner value (for the scene force),
// r5 = freeze word, r6 = pass word (for the patched draw), r7 = reset flag,
// r8 = worker number (0 the direct road). A reset lays the points on the line
// between the ends at rest and runs 12 passes, otherwise one pass runs; a
// frozen rope is only drawn. A live rope is stepped and drawn on the direct
// road only, any other rope stepped on the worker road and drawn on both.
// The first end's matrix is kept for the next step's rigid hold.
PPC_FUNC_IMPL(__imp__sub_82484140) {
  const uint32_t rope_at = r32(ctx.r3), owner = r32(ctx.r4), freeze = r32(ctx.r5);
  const uint32_t pass_word = r32(ctx.r6), w = r32(ctx.r8);
  const bool reset = r32(ctx.r7) != 0;
  auto& rope = guest::at<RopeChain>(base, rope_at);
  const uint32_t n = rope.point_count;
  if (n == 0) return;
  const uint32_t list = rope.part_list;
  const uint16_t first = list != 0 ? guest::load_u16(base, list) : 0;
  const bool live = list != 0 && first != kRopeOwnMesh && first != kRopeModelMesh;
  if (live && w != 0) return;

  const uint32_t slot = rope.owner;
  guest::Frame frame(ctx, base, kFrameBytes);
  RopeStep step{ctx, base, rope_at, rope, slot, n, frame};
  step.owner = owner;
  if (reset && (live || w != 0)) step.lay_out();

  if (guest::load_u32(base, slot + kSlotRigidHold) & kRigidHoldBit) {
    step.rigid_hold();
  } else if (!((!reset && freeze != 0) || (!live && w == 0))) {
    const uint32_t passes = reset ? kResetPasses : 1;
    for (uint32_t k = 0; k < passes; ++k) step.pass();
  }

  guest::copy_guest(base, rope_at + offsetof(RopeChain, previous_frame),
                    bone_matrix_address(base, slot, rope.ends[0].bone), 64);
  if (list == 0) return;
  ctx.r3 = rope_at;
  if (live) {
    sub_82485350(ctx, base);
    return;
  }
  ctx.r4 = pass_word;
  ctx.r5 = w;
  sub_82484D20(ctx, base);
}
