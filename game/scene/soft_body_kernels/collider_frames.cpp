// Collider frames: each collider kind with a solid places its frame block for
// the current pose. One engine serves every kind: the bone matrix, the current
// pair moved to the previous pair, the kind's local frame (rows x, y, z scaled
// to the solid, row 3 its origin), local-to-world = local x instance (the
// ellipsoid: local x bone x instance), its inverse through the scene's matrix
// service, and the motion matrix previous world-to-local x local-to-world.
// Only the builder of the local frame differs by kind.
#include "scene/soft_body/attach_kinds.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/colliders.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

constexpr uint32_t kFrameBytes = 0x70;    // the dispatcher's frame (outgoing row 3 at +80)
constexpr uint32_t kInverseFrame = 0x80;  // the kernels' frame around the inverse
constexpr uint32_t kDeterminant = 0x60;   // its determinant slot

struct FrameSource {
  const uint8_t* base;
  uint32_t collider;
  uint32_t palette;
  Mat4 bone;
  float c0, c1;

  float f32(uint32_t field) const { return guest::load_f32(base, collider + field); }
  Vec4 vec(uint32_t field) const { return load_vec(base, collider + field); }
};

Mat4 from_rows(const Vec4& x, const Vec4& y, const Vec4& z, const Vec4& t) {
  Mat4 m;
  const Vec4* rows[4] = {&x, &y, &z, &t};
  for (int i = 0; i < 4; ++i)
    for (int l = 0; l < 4; ++l) m.m[i][l] = (*rows[i])[l];
  return m;
}

// The capsule frame of the kinds 1, 8 and 9: y along the axis d scaled by
// sy, x and z perpendicular to it and to the up vector u, scaled by sx and
// sz; the origin at p, or at p + y when `shifted`.
Mat4 capsule(const Vec4& p, const Vec4& d, const Vec4& u, float sx, float sy, float sz,
             bool shifted) {
  const Vec4 y = scale(d, sy);
  const Vec4 x = scale(normalized(cross3(y, u)), sx);
  const Vec4 z = scale(normalized(cross3(x, y)), sz);
  return from_rows(x, y, z, shifted ? add(p, y) : p);
}

// Kind 1: the segment B .. B + A on one bone, radius A.w, up C; the origin
// and the y scale at the fraction K of the segment.
Mat4 capsule_on_bone(const FrameSource& s) {
  const float k = guest::load_f32(s.base, kCapsuleFraction);
  const float r = s.f32(kColliderVectorA + 12);
  return capsule(transform_point_z_first(s.bone, s.vec(kColliderVectorB)),
                 transform_direction_z_first(s.bone, s.vec(kColliderVectorA)),
                 transform_direction_z_first(s.bone, s.vec(kColliderVectorC)), r, k, r, true);
}

// Kind 2: a sphere of radius B.w about B.
Mat4 sphere(const FrameSource& s) {
  const float r = s.f32(kColliderVectorB + 12);
  return from_rows({r, 0, 0, 0}, {0, r, 0, 0}, {0, 0, r, 0},
                   transform_point_z_first(s.bone, s.vec(kColliderVectorB)));
}

// Kind 3: the plane through B with normal A, as the local y axis; x and z
// from a reference axis, local x unless the normal lies too close to it.
Mat4 plane(const FrameSource& s) {
  const Vec4 p = transform_point_z_first(s.bone, s.vec(kColliderVectorB));
  const Vec4 y = normalized(transform_direction_z_first(s.bone, s.vec(kColliderVectorA)));
  Vec4 reference{s.c1, s.c0, s.c0, s.c0};
  if (std::fabs(dot3(normalized(y), reference)) > guest::load_f32(s.base, kPlaneAxisSwitch))
    reference = {s.c0, s.c0, s.c1, s.c0};
  const Vec4 z = normalized(cross3(reference, y));
  return from_rows(normalized(cross3(y, z)), y, z, p);
}

// Kind 4: an ellipsoid about B with the semi-axes A along the bone's axes,
// given in bone space (the bone matrix follows in the product).
Mat4 ellipsoid(const FrameSource& s) {
  const Vec4 a = s.vec(kColliderVectorA), b = s.vec(kColliderVectorB);
  return from_rows({a[0], 0, 0, 0}, {0, a[1], 0, 0}, {0, 0, a[2], 0}, {b[0], b[1], b[2], s.c1});
}

// Kind 8: a capsule about the centre B with the axis A (its length kept),
// up C and the scales at +96, +100, +104.
Mat4 scaled_capsule(const FrameSource& s) {
  return capsule(transform_point_z_first(s.bone, s.vec(kColliderVectorB)),
                 transform_direction_z_first(s.bone, s.vec(kColliderVectorA)),
                 transform_direction_z_first(s.bone, s.vec(kColliderVectorC)),
                 s.f32(kColliderScales), s.f32(kColliderScales + 4), s.f32(kColliderScales + 8),
                 false);
}

// Kind 9: a capsule from B on the first bone to C on the second, up A on the
// first bone, radius +100.
Mat4 capsule_between_bones(const FrameSource& s) {
  const float k = guest::load_f32(s.base, kCapsuleFraction);
  const float r = s.f32(kColliderRadius9);
  const Mat4 second =
      bone_matrix(s.base, s.palette,
                  static_cast<int32_t>(guest::load_u32(s.base, s.collider + kColliderBone2)));
  const Vec4 p1 = transform_point_z_first(s.bone, s.vec(kColliderVectorB));
  const Vec4 p2 = transform_point_z_first(second, s.vec(kColliderVectorC));
  return capsule(p1, sub(p2, p1), transform_direction_z_first(s.bone, s.vec(kColliderVectorA)), r,
                 k, r, true);
}

struct FrameForm {
  Mat4 (*build)(const FrameSource&);
  bool boneSpace;  // the local frame is in bone space and keeps its own w lanes
};

// Indexed by kind; kinds without a solid have no builder.
constexpr FrameForm kForms[10] = {
    {nullptr, false},        {capsule_on_bone, false},
    {sphere, false},         {plane, false},
    {ellipsoid, true},       {nullptr, false},
    {nullptr, false},        {nullptr, false},
    {scaled_capsule, false}, {capsule_between_bones, false},
};

// The frame kernel of `kind`: r3 = collider, r4 = palette or 0, the instance
// matrix by value from r5 (row 3 in the caller's stack argument slots). A
// collider whose frame block address is 0 has no frame to place.
void place_frame(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  const uint32_t frame = guest::load_u32(base, r32(ctx.r3) + attach_kind(kind)->shapeOffset);
  if (frame == 0) return;
  const FrameForm& form = kForms[kind];
  FrameSource s{base,
                r32(ctx.r3),
                r32(ctx.r4),
                {},
                guest::load_f32(base, kZero),
                guest::load_f32(base, kOne)};
  const Mat4 world = engine::matrix_argument(ctx, base, 2);
  s.bone = bone_matrix(base, s.palette, guest::at<DeformAttach>(base, s.collider).bone);
  guest::copy_guest(base, frame + kFramePrevious, frame, sizeof(CylinderFrame));

  Mat4 local = form.build(s);
  if (!form.boneSpace) {
    for (int i = 0; i < 3; ++i) local.m[i][3] = s.c0;
    local.m[3][3] = s.c1;
  }
  engine::store_mat4(base, frame, local);
  const Mat4 placed =
      engine::multiply(form.boneSpace ? engine::multiply(local, s.bone) : local, world);
  engine::store_mat4(base, frame + kFrameLocalToWorld, placed);
  {
    guest::Frame inverse(ctx, base, kInverseFrame);
    engine::pass_matrix(ctx, base, placed, 2);
    ctx.r3 = frame + kFrameWorldToLocal;
    ctx.r4 = inverse.local(kDeterminant);
    sub_8241E808(ctx, base);
  }
  engine::store_mat4(
      base, frame + kShapeMotionMatrix,
      engine::multiply(engine::load_mat4(base, frame + kFramePrevious + kFrameWorldToLocal),
                       placed));
}

}  // namespace

// Places the frame block of collider r3 for the pose: r4 = the bone palette
// or 0, the instance matrix by value from r5 (row 3 in the caller's stack
// argument slots, copied to this call's own). The kind word picks the frame
// kernel from the kind table; a kind without a solid, or a collider without
// a frame block, changes nothing.
PPC_FUNC_IMPL(__imp__sub_824A15C8) {
  const AttachKindInfo* kind = attach_kind(guest::load_u32(base, r32(ctx.r3)));
  if (kind == nullptr || kind->frameKernel == 0) return;
  const uint32_t caller = r32(ctx.r1);
  guest::Frame frame(ctx, base, kFrameBytes);
  guest::copy_guest(base, frame.local(80), caller + 80, 16);
  guest::call_indirect(ctx, base, kind->frameKernel);
}

// Frame kernels of the kinds 1 (capsule on a bone), 2 (sphere), 3 (plane),
// 4 (ellipsoid), 8 (capsule with three scales) and 9 (capsule between two
// bones): r3 = collider, r4 = palette or 0, the instance matrix by value from
// r5. Each writes only the collider's frame block, and nothing when its
// address is 0.
PPC_FUNC_IMPL(__imp__sub_8249F2A0) { place_frame(ctx, base, 1); }
PPC_FUNC_IMPL(__imp__sub_8249F870) { place_frame(ctx, base, 2); }
PPC_FUNC_IMPL(__imp__sub_8249FDA0) { place_frame(ctx, base, 3); }
PPC_FUNC_IMPL(__imp__sub_824A0400) { place_frame(ctx, base, 4); }
PPC_FUNC_IMPL(__imp__sub_824A0980) { place_frame(ctx, base, 8); }
PPC_FUNC_IMPL(__imp__sub_824A0F40) { place_frame(ctx, base, 9); }
