// Chain rest pose of a rebuilt part and the floor kind of the chains.
#include "render/model_slots/chain_rest_pose.h"

#include "render/model_slots/model_slots.h"
#include "velra_pch.h"

namespace velra::game::model_slots {
namespace {

constexpr uint32_t kEventRunning = 0x834204BC;
constexpr uint32_t kRunningEvent = 0x833B7454;
constexpr uint32_t kSceneByte = 0x833B4C68;
constexpr uint32_t kLocationByte = 0x833B851B;
constexpr uint32_t kSagFactor = 0x820BD90C;    // C
constexpr uint32_t kFloorMargin = 0x821CE114;  // m

// The outgoing frame of the collision call: the slot's tail block by value
// (its first 32 bytes in r7 to r10, the rest from argument slot 8), then the
// pivot, the offset and the ground normal.
constexpr uint32_t kTailRegisters = 32;
constexpr uint32_t kFrameBytes = 0x1840;
constexpr uint32_t kLocalPivot = 0x1800, kLocalOffset = 0x1810, kLocalNormal = 0x1820;

void store_xyz(uint8_t* base, uint32_t at, const Vec4& v) {
  for (uint32_t i = 0; i < 3; ++i) guest::store_f32(base, at + 4 * i, v[i]);
}

}  // namespace

void lay_chain_rest_pose(PPCContext& ctx, uint8_t* base, uint32_t p, const engine::Mat4& m) {
  const ModelPart& part = guest::at<ModelPart>(base, p);
  const uint32_t owner = part.owner;
  const ModelSlot& o = slot_at(base, owner);
  const float k0 = image_float(base, kK0), k1 = image_float(base, kK1);

  guest::Frame frame(ctx, base, kFrameBytes);
  const uint32_t pivot = frame.local(kLocalPivot), offset = frame.local(kLocalOffset);
  const uint32_t normal = frame.local(kLocalNormal);
  Vec4 P = through_matrix(m, part.anchor[0], part.anchor[1], part.anchor[2]);
  Vec4 D = engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                   splat(0.0f), part.rest_direction[0], part.rest_direction[1],
                                   part.rest_direction[2]);

  sub_82475B58(ctx, base);
  const uint32_t kind = guest::r32(ctx.r3);
  ctx.f1 = P[0];
  ctx.f2 = P[2];
  ctx.r5 = normal;
  sub_82489988(ctx, base);
  const float h = static_cast<float>(ctx.f1);

  const float s = o.step_factor;
  const float decay = flush(part.rest_decay * s);
  const float pull = flush(part.parent_pull * s);
  const float g0 = -flush(image_float(base, kSagFactor) *
                          flush(flush(float{o.sag_scale} * float{part.sag}) * s));
  const uint8_t count = part.node_count;
  if (count == 0) return;
  const float length = part.segment_length;
  const float t = part.damping;
  const float margin = image_float(base, kFloorMargin);
  const uint32_t nodes = part.nodes;
  const uint32_t shapes = part.shapes;

  for (uint32_t n = 0; n < count; ++n) {
    ChainNode& node = guest::at<ChainNode>(base, nodes + sizeof(ChainNode) * n);
    node.velocity.v[0] = k0;
    node.velocity.v[1] = g0;
    if (k0 <= t && t < k1) node.velocity.v[1] = flush(g0 / flush(k1 - t));
    node.velocity.v[2] = k0;

    Vec4 q = {D[0], flush(D[1] + node.velocity.v[1]), flush(D[2] + node.velocity.v[2]), D[3]};
    for (int l : {0, 2, 1}) q[l] = flush(guest::fma(flush(D[l] - q[l]), pull, q[l]));
    node.drive.v[0] = k0;
    node.drive.v[1] = k0;
    node.drive.v[2] = k0;

    float sum = flush(q[1] * q[1]);
    sum = flush(guest::fma(q[2], q[2], sum));
    sum = flush(guest::fma(q[0], q[0], sum));
    const float len = flush(std::sqrt(sum));
    if (len > k0) {
      const float f = flush(length / len);
      for (int l = 0; l < 3; ++l) q[l] = flush(q[l] * f);
    }
    D = scale(D, decay);

    store_vec4(base, pivot, P);
    store_vec4(base, offset, q);
    guest::copy_guest(base, guest::stack_arg_address(frame.sp(), 8),
                      owner + kTailOffset + kTailRegisters, kTailSize - kTailRegisters);
    uint64_t* tail[] = {&ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    for (uint32_t i = 0; i < 4; ++i) *tail[i] = guest::load_u64(base, owner + kTailOffset + 8 * i);
    ctx.r3 = shapes;
    ctx.r5 = pivot;
    ctx.r6 = offset;
    ctx.f1 = length;
    sub_82478C28(ctx, base);
    q = load_vec4(base, offset);

    q = clamp_length(q, k0, length);
    store_vec4(base, offset, q);
    ctx.r3 = kind;
    ctx.r4 = pivot;
    ctx.r5 = offset;
    ctx.r7 = normal;
    ctx.f1 = h;
    ctx.f2 = length;
    ctx.f3 = margin;
    sub_82475BF0(ctx, base);
    q = engine::vreg(ctx, 1);

    store_xyz(base, nodes + sizeof(ChainNode) * n + 16, q);
    store_xyz(base, nodes + sizeof(ChainNode) * n, P);
    for (int l = 0; l < 3; ++l) P[l] = flush(P[l] + q[l]);
  }
}

}  // namespace velra::game::model_slots

using namespace velra::game::model_slots;

// Floor kind of the chain constraints, from the scene state: 0 (no floor)
// while event 1 runs, 5 or 4 (floor from the ground query, with or without
// its normal as the scene test decides) in scene 1 or at locations 4 and 5,
// else 1 (a horizontal floor). Result in r3.
PPC_FUNC_IMPL(__imp__sub_82475B58) {
  if (guest::load_u32(base, kEventRunning) != 0 && guest::load_u32(base, kRunningEvent) == 1) {
    ctx.r3 = 0;
    return;
  }
  const uint8_t location = guest::load_u8(base, kLocationByte);
  if (guest::load_u8(base, kSceneByte) == 1 || location == 5 || location == 4) {
    sub_82489A48(ctx, base);
    ctx.r3 = guest::r32(ctx.r3) != 0 ? 5 : 4;
    return;
  }
  ctx.r3 = 1;
}
