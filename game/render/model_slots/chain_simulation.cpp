// Chain simulation step: the chain of a part hangs from the part's anchor
// under this frame's frame matrix B. Each node, from the anchor outwards, is
// driven by its pivot's motion, the bone's motion and the sampled field,
// pulled by sag and towards its parent's offset, pushed along the decaying
// rest direction, limited in its move, held at the segment length, pushed
// out of the body shapes and kept above the floor; its end point becomes the
// next node's pivot.
#include "render/model_slots/model_slots.h"
#include "render/model_slots/part_frames.h"
#include "velra_pch.h"

using namespace velra::game::model_slots;
using engine::Mat4;
using guest::r32;

namespace {

constexpr uint32_t kFloorMargin = 0x821CE114;
constexpr uint32_t kFieldForce = 54736, kMotionFactor = 55264;
constexpr uint32_t kPreviousPositions = 54752;

// The outgoing area of the collision call: the tail block goes by value from
// r7 (argument slot 4), its first 32 bytes in r7 to r10, the rest at the
// slot homes from slot 8 on.
constexpr uint32_t kTailSlot = 4, kTailRegisterBytes = 32;
constexpr uint32_t kFrameBytes = 0x1800 + 0x100;
constexpr uint32_t kLocalPivot = 0x1800, kLocalOffset = 0x1810, kLocalNormal = 0x1820;
constexpr uint32_t kLocalAnchor = 0x1830;

Vec4 direction(const Mat4& m, float x, float y, float z) {
  Vec4 v = scale(engine::row(m, 2), z);
  v = madd(engine::row(m, 1), y, v);
  return madd(engine::row(m, 0), x, v);
}

}  // namespace

namespace velra::game::model_slots {

void chain_simulation_step(PPCContext& ctx, uint8_t* base, uint32_t part_address, uint32_t index,
                           uint32_t character, const Mat4& frame) {
  const ModelPart& part = guest::at<ModelPart>(base, part_address);
  const uint32_t owner = part.owner;
  const ModelSlot& slot = slot_at(base, owner);
  guest::Frame f(ctx, base, kFrameBytes);
  const uint32_t pivot_at = f.local(kLocalPivot), offset_at = f.local(kLocalOffset);
  const uint32_t normal_at = f.local(kLocalNormal), anchor_at = f.local(kLocalAnchor);
  const float k0 = image_float(base, kK0);

  const Vec4 w = through_matrix(frame, part.anchor[0], part.anchor[1], part.anchor[2]);
  store_vec4(base, anchor_at, w);
  const float s = slot.step_factor;

  ctx.r3 = owner + kFieldForce;
  ctx.r4 = (3 * index) & 7;
  ctx.r5 = anchor_at;
  ctx.r6 = character;
  guest::call_indirect(ctx, base, 0x825C9D08);
  const Vec4 force = scale(scale(load_vec4(base, owner + kFieldForce), part.field_gain), s);
  for (uint32_t l = 0; l < 3; ++l) guest::store_f32(base, owner + kFieldForce + 4 * l, force[l]);

  const Vec4 rest = scale(
      direction(frame, part.rest_direction[0], part.rest_direction[1], part.rest_direction[2]), s);

  sub_82475B58(ctx, base);
  const uint32_t kind = r32(ctx.r3);
  ctx.f1 = w[0];
  ctx.f2 = w[2];
  ctx.r5 = normal_at;
  sub_82489988(ctx, base);
  const float height = static_cast<float>(ctx.f1);

  const float max = flush(part.max_move * s), pull = flush(part.parent_pull * s);
  // Sag per frame: s x C x the slot's sag scale, C being the image float kK2.
  const float sag = flush(flush(s * image_float(base, kK2)) * slot.sag_scale);
  const Vec4 g = scale(Vec4{k0, part.sag, k0, k0}, sag);
  // The previous positions cover bones 0 to 31; any other bone has no motion.
  Vec4 motion = splat(0.0f);
  if (part.bone < kBones)
    motion = mul(
        load_vec4(base, owner + kMotionFactor),
        sub(engine::row(frame, 3), load_vec4(base, owner + kPreviousPositions + 16 * part.bone)));

  const uint32_t n = part.node_count;
  if (n == 0) return;
  const float length = part.segment_length, gain = part.drive_gain, damping = part.damping;
  const float decay = part.rest_decay, margin = image_float(base, kFloorMargin);
  const uint32_t shapes = part.shapes;
  Vec4 p = w, parent = rest, push = rest;
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t node = part.nodes + 64 * k;
    const Vec4 t = add(add(sub(load_vec4(base, node), p), motion), force);
    Vec4 velocity = sub(add(load_vec4(base, node + 32), t), load_vec4(base, node + 48));
    velocity = sub(scale(velocity, damping), g);
    Vec4 offset = load_vec4(base, node + 16);
    Vec4 d = madd(sub(parent, offset), pull, add(madd(t, gain, velocity), push));
    push = scale(push, decay);
    const float dd = dot3(d, d);
    if (dd > flush(max * max)) d = scale(scale(d, max), refined_rsqrt(dd));
    offset = scale(normalize3(add(offset, d)), length);

    store_vec4(base, pivot_at, p);
    store_vec4(base, offset_at, offset);
    ctx.r3 = shapes;
    ctx.r5 = pivot_at;
    ctx.r6 = offset_at;
    uint64_t* registers[] = {&ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (uint32_t i = 0; i < 4; ++i)
      *registers[i] = guest::load_u64(base, owner + kTailOffset + 8 * i);
    guest::copy_guest(base, guest::stack_arg_address(f.sp(), kTailSlot) + kTailRegisterBytes,
                      owner + kTailOffset + kTailRegisterBytes, kTailSize - kTailRegisterBytes);
    ctx.f1 = length;
    sub_82478C28(ctx, base);

    offset = clamp_length(load_vec4(base, offset_at), k0, length);
    store_vec4(base, offset_at, offset);
    ctx.r3 = kind;
    ctx.r4 = pivot_at;
    ctx.r5 = offset_at;
    ctx.r7 = normal_at;
    ctx.f1 = height;
    ctx.f2 = length;
    ctx.f3 = margin;
    sub_82475BF0(ctx, base);
    offset = engine::vreg(ctx, 1);

    store_vec4(base, node, p);
    store_vec4(base, node + 16, offset);
    store_vec4(base, node + 32, velocity);
    store_vec4(base, node + 48, t);
    p = add(p, offset);
    parent = offset;
  }
}

}  // namespace velra::game::model_slots
