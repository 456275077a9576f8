// The procedural manager class's matrices: the sway of a phase (two sine waves
// in one element of the identity), the node output matrix and the group matrix.
#include "scene/animation_evaluators/animation_managers.h"

using namespace velra::game::animation_evaluators;

// Procedural sway: r3 = 64-byte result, r4 = ProceduralParameters, f1 =
// phase. The identity with element [1][0] and [1][1] copied from the image's
// zero and unit words and [1][2] the sum of two offset sine waves of the
// phase. r3 is left on the result.
PPC_FUNC_IMPL(__imp__sub_825B0E70) {
  const uint32_t result = guest::r32(ctx.r3);
  const auto& p = guest::at<ProceduralParameters>(base, guest::r32(ctx.r4));
  const float phase = static_cast<float>(ctx.f1);
  engine::store_mat4(base, result, identity_matrix());
  const float k = image_float(base, kWaveFactor);
  const float a = static_cast<float>(p.wave_frequency[0] * phase) * k;
  const float b = static_cast<float>(p.wave_frequency[1] * phase) * k;
  guest::store_u32(base, result + 16, guest::load_u32(base, kZero));
  guest::store_u32(base, result + 20, guest::load_u32(base, kUnit));
  const float sa = runtime_sine(ctx, base, a);
  const float sb = runtime_sine(ctx, base, b);
  const float offset = image_float(base, kUnit), half = image_float(base, kWaveScale);
  const float wa = ((sa + offset) * half) * p.wave_amplitude[0];
  const float wb = (sb + offset) * half;
  guest::store_f32(base, result + 24, guest::fma(wb, p.wave_amplitude[1], wa));
  ctx.r3 = result;
}

// Node output matrix (manager method +32): r3 = 64-byte result, r4 = manager,
// r5 = node index i, the node's matrix W by value from r6 on (its last 24
// bytes in the caller's argument slots). Result = pose x T(pivot) x W of pose
// node i; returns r3.
PPC_FUNC_IMPL(__imp__sub_825AF460) {
  const uint32_t result = guest::r32(ctx.r3);
  const auto& m = manager_at(base, guest::r32(ctx.r4));
  const uint32_t node = m.pose_nodes + sizeof(AnimationNodePose) * guest::r32(ctx.r5);
  const engine::Mat4 w = matrix_from_slots(ctx, base, 3);
  const auto& pose = guest::at<AnimationNodePose>(base, node);
  const engine::Mat4 x = engine::load_mat4(base, node);
  const engine::Mat4 placed =
      engine::multiply(x, translation(pose.pivot[0], pose.pivot[1], pose.pivot[2]));
  engine::store_mat4(base, result, engine::multiply(placed, w));
  ctx.r3 = result;
}

// Group matrix (manager method +36): r3 = 64-byte result, r4 = manager, r5 =
// group index g, f1 = group phase, f2 = node value. A sway about x of
// amplitude P +8 and argument (phase x P +0) x K - value x P +4, then the
// group's own S x Rx x Ry x Rz x T; returns r3.
PPC_FUNC_IMPL(__imp__sub_825AF698) {
  const uint32_t result = guest::r32(ctx.r3);
  const auto& m = manager_at(base, guest::r32(ctx.r4));
  const uint32_t g = guest::r32(ctx.r5);
  const float phase = static_cast<float>(ctx.f1), value = static_cast<float>(ctx.f2);
  const auto& p = guest::at<ProceduralParameters>(base, m.parameters);
  const auto& transform = guest::at<GroupTransform>(
      base, guest::at<AnimationGroupHeader>(base, m.groups).transforms + 48 * g);
  const float by_phase = phase * p.sway_phase_frequency;
  const float by_value = value * p.sway_value_frequency;
  const float angle = guest::fma(by_phase, image_float(base, kWaveFactor), -by_value);
  const float sway = p.sway_amplitude * runtime_sine(ctx, base, angle);
  {
    guest::Frame frame(ctx, base, 0xA0);
    const uint32_t scratch = frame.local(0x50);
    const engine::Mat4 start = built_rotation(ctx, base, sub_82417988, scratch, sway);
    engine::store_mat4(base, result, apply_transform(ctx, base, scratch, start, transform));
  }
  ctx.r3 = result;
}
