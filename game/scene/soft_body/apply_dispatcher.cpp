// The per-frame apply of a soft-body unit: the parameters are rebuilt from the
// settings and the frame step, the anchor matrix (bone x instance) is formed,
// the unit's collision, modifier and anchor nodes are placed, and then either
// every point is carried rigidly with the anchor's change since the last apply
// or the full simulation runs: step vectors, forces, the unit's callback,
// integration with collision, one or two sub-steps of links, angle limits,
// modifiers, anchors, ground and face propagation, then pins and normals.
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

constexpr uint32_t kRateDamping = 0x820BD90C;  // share of a rate ratio above one that counts
constexpr uint32_t kFrameBytes = 0x100;
// Where the inverse of the last anchor and its scratch determinant lie.
constexpr InverseFrame kAnchorInverseFrame{kFrameBytes, 0x80, 0x60};

struct Apply {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t unit, palette, params, settings;
  Mat4 instance;

  DeformUnit& u() const { return guest::at<DeformUnit>(base, unit); }
  DeformParams& p() const { return guest::at<DeformParams>(base, params); }
  DeformSettings& s() const { return guest::at<DeformSettings>(base, settings); }
  float image(uint32_t address) const { return guest::load_f32(base, address); }
  int32_t point_count() const { return guest::at<DeformMesh>(base, u().mesh).pointCount.get(); }

  // (r3, palette, M): the instance matrix from r5 on, in a frame of its own.
  void call_with_matrix(void (*fn)(PPCContext&, uint8_t*), uint32_t r3, const Mat4& m) {
    guest::Frame frame(ctx, base, kFrameBytes);
    engine::pass_matrix(ctx, base, m, 2);
    ctx.r3 = r3;
    ctx.r4 = palette;
    fn(ctx, base);
  }
  void call_unit(void (*fn)(PPCContext&, uint8_t*)) {
    ctx.r3 = unit;
    fn(ctx, base);
  }
  void pin_update() { call_with_matrix(sub_824970D8, unit, instance); }

  void rebuild_params();
  Mat4 anchor() const;
  void place_nodes();
  void carry(const Mat4& w);
  void simulate(const Mat4& w);
  void sub_step(const Mat4& w);
};

void Apply::rebuild_params() {
  guest::copy_guest(base, params, settings, sizeof(DeformParams));
  DeformParams& P = p();
  const DeformSettings& S = s();
  uint32_t flags = P.flags;
  if (S.flags & kSettingsCollisionOff) flags |= kParamNoCollision;
  if (S.flags & kSettingsUnfreeze) flags &= ~kParamFrozen;
  if (!(S.flags & kSettingsKeepBit800)) flags &= ~kParamBit800;
  P.flags = flags;

  const float zero = image(kZero), one = image(kOne);
  float step = guest::load_f32(base, kFrameStep);
  if (step == zero) step = one;
  float reference = S.referenceStep;
  if (reference == zero) reference = one;
  float rate = step / reference;
  if (rate > one) rate = guest::fma(rate - one, image(kRateDamping), one);

  P.verticalForce = (P.verticalForce * S.scaleA) * step;
  P.flowFactor = (P.flowFactor * S.scaleB) * step;
  P.velocityKeep = P.velocityKeep * rate;
  P.stepLimit = P.stepLimit * step;
  for (auto& k : P.springKind1) k = k * step;
  for (auto& k : P.springKind2) k = k * step;
  P.springKind3Slack = P.springKind3Slack * step;
  P.contactFriction = P.contactFriction * step;
  for (int l = 0; l < 3; ++l) P.constantDirection[l] = P.constantDirection[l] * step;
}

// Bone x instance; the instance matrix alone without a palette or a bone.
Mat4 Apply::anchor() const { return bone_times(base, palette, p().boneIndex, instance); }

void Apply::place_nodes() {
  if (palette != 0) {
    for (uint32_t n = u().attachList; n != 0; n = guest::at<DeformAttach>(base, n).next)
      call_with_matrix(sub_824A15C8, n, instance);
    for (uint32_t n = u().modifierList; n != 0; n = guest::at<DeformModifier>(base, n).next)
      call_with_matrix(sub_824A7568, n, instance);
  }
  for (uint32_t n = u().anchorList; n != 0; n = guest::at<DeformAnchor>(base, n).next) {
    const uint32_t kind = guest::at<DeformAnchor>(base, n).kind;
    if (kind != 1 && kind != 2) continue;
    ctx.r3 = n;
    ctx.r4 = palette;
    (kind == 1 ? sub_824AABD0 : sub_824AADB0)(ctx, base);
  }
}

// Carried apply: every point moves rigidly by last anchor^-1 x W.
void Apply::carry(const Mat4& w) {
  const Mat4 inverse =
      frame_inverse(ctx, base, engine::load_mat4(base, settings + 240), kAnchorInverseFrame);
  const Mat4 d = engine::multiply(inverse, w);
  const int32_t count = point_count();
  const uint32_t points = u().points;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t pt = points + sizeof(DeformPoint) * static_cast<uint32_t>(i);
    for (uint32_t field : {0u, 48u})
      store_vec(base, pt + field, transform_point_z_first(d, load_vec(base, pt + field)));
    store_vec(base, pt + 32, transform_direction_z_first(d, load_vec(base, pt + 32)));
  }
  pin_update();
}

void Apply::sub_step(const Mat4& w) {
  if (u().linkSet != 0) {
    for (uint32_t table : {24u, 32u}) {
      for (int32_t i = 0;; ++i) {
        const uint32_t set = u().linkSet;
        if (i >= static_cast<int32_t>(guest::load_u32(base, set + table + 4))) break;
        ctx.r3 = guest::load_u32(base, set + table) + sizeof(DeformLink) * static_cast<uint32_t>(i);
        ctx.f1 = p().lengthScale;
        sub_82499900(ctx, base);
      }
    }
  }
  call_with_matrix(sub_82494380, unit, instance);
  call_unit(sub_824948B8);
  for (uint32_t n = u().anchorList; n != 0; n = guest::at<DeformAnchor>(base, n).next) {
    auto& node = guest::at<DeformAnchor>(base, n);
    node.owner = unit;
    if (node.kind != 1 && node.kind != 2) continue;
    ctx.r3 = n;
    (node.kind == 1 ? sub_824AB4B8 : sub_824ABBE8)(ctx, base);
  }
  engine::set_vreg(ctx, 1, transform_point_z_first(w, load_vec(base, params + 32)));
  call_unit(sub_824944A8);
  call_unit(sub_82495FE8);
}

void Apply::simulate(const Mat4& w) {
  const Vec4 moved = sub(engine::row(w, 3), load_vec(base, settings + 288));
  const Vec4 t = mul(moved, load_vec(base, settings + 176));
  const float keep = p().velocityKeep;
  const int32_t count = point_count();
  const uint32_t points = u().points;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t pt = points + sizeof(DeformPoint) * static_cast<uint32_t>(i);
    const Vec4 position = load_vec(base, pt), previous = load_vec(base, pt + 48);
    const Vec4 v = madd(sub(sub(position, previous), t), keep, t);
    store_vec(base, pt + 48, position);
    // The new step in the unlocked lanes, 0 in the locked ones.
    store_cleared(base, pt + 16, pt + 64, v);
  }

  call_with_matrix(sub_824949A8, unit, w);
  if (settings != 0 && s().callback != 0) {
    ctx.r3 = kCallbackFullApply;
    ctx.r4 = unit;
    ctx.r5 = s().callbackArg;
    guest::call_indirect(ctx, base, s().callback);
  }
  call_unit(sub_82495030);
  const int sub_steps = (s().flags & kSettingsTwoSubSteps) ? 2 : 1;
  for (int k = 0; k < sub_steps; ++k) sub_step(w);
  pin_update();
  call_unit(sub_82497450);
}

}  // namespace

// Applies unit r3 for one frame (r4 is not read): r5 = the bone palette (0 =
// none), r6 to r10 and the caller's stack = the instance matrix by value. A
// frozen unit (template flag 0x400 without the settings' unfreeze bit) stops
// after the parameter rebuild. skipLimit carried applies follow each full one;
// the settings' bit 0x10 makes every apply carried, bit 0x8 runs two sub-steps.
// The anchor matrix is kept in the settings for the next apply.
PPC_FUNC_IMPL(__imp__sub_82493920) {
  const uint32_t unit = r32(ctx.r3);
  if (!unit_usable(base, unit)) return;
  const auto& header = guest::at<DeformUnit>(base, unit);
  Apply a{ctx, base, unit, r32(ctx.r5), header.params, header.settings, matrix_from_r6(ctx, base)};
  a.rebuild_params();
  if (a.p().flags & kParamFrozen) return;

  const Mat4 w = a.anchor();
  DeformSettings& S = a.s();
  bool full = false;
  if (!(S.flags & kSettingsCarriedOnly)) {
    if (S.skipCounter < S.skipLimit) {
      S.skipCounter = S.skipCounter + 1;
    } else {
      S.skipCounter = 0;
      a.pin_update();
      full = true;
    }
  }
  a.place_nodes();
  if (full) {
    a.simulate(w);
  } else {
    a.carry(w);
  }
  engine::store_mat4(base, a.settings + 240, w);
}
