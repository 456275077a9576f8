// Per-step frames of the modifier jobs of a soft-body unit: the dispatcher
// that hands a job to the frame kernel of its kind, and the kernels that carry
// the job's bone-space geometry (origin and axis, a reference vector, two
// points, two rays) into the current pose. Each kernel overwrites the job's
// frame block: a local-to-world matrix and its inverse (a matrix pair), two
// such pairs, or a pair of rays. Nothing here touches a vertex.
#include <array>
#include <cstdint>

#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "scene/soft_body_kernels/vertex_kernel_support.h"
#include "velra_pch.h"

namespace {

namespace engine = ::velra::game::engine;
using namespace ::velra::game::soft_body;

using ::velra::game::soft_body_kernels::frame_from_rows;

// The job's geometry lies from +48 on; where each kind's frame block goes is
// the kind table's.
constexpr uint32_t kJobGeometry = 48;

// One frame's geometry in a job, as kinds 1, 2, 4, 5, 6 and 7 lay it out
// from its start: +0 origin, +16 axis, +32 second direction (kinds 4 and 7),
// then the bone index (+32 for the axis kinds, +48 for the others).
constexpr uint32_t kSpecOrigin = 0;
constexpr uint32_t kSpecAxis = 16;
constexpr uint32_t kSpecSecond = 32;
constexpr uint32_t kAxisBone = 32;
constexpr uint32_t kReferenceBone = 48;

// Kind 7's second frame starts at +128 (80 bytes after the first); its pair
// follows the first pair.
constexpr uint32_t kSpecStride = 80;
constexpr uint32_t kPairStride = sizeof(MatrixPair);

// Kind 8: +48 first point, +64 up vector, +80 second point, +96 bone of the
// first point and the up vector, +100 bone of the second point.
constexpr uint32_t kTwoPointFirst = 48;
constexpr uint32_t kTwoPointUp = 64;
constexpr uint32_t kTwoPointSecond = 80;
constexpr uint32_t kTwoPointFirstBone = 96;
constexpr uint32_t kTwoPointSecondBone = 100;

// Kind 9: ray r's point at +48 + 32r, its direction 16 bytes on, its bone at
// +112 + 4r; the RayPair block gets a point and unit direction per ray.
constexpr uint32_t kRayFirst = 48;
constexpr uint32_t kRayStride = sizeof(JobRay);
constexpr uint32_t kRayBone = 112;

// Weight of the two-point origin.
constexpr uint32_t kMidWeight = 0x820BD90C;

// The inverse's frame: the 64-byte result and the determinant, both aligned.
constexpr InverseFrame kPairInverseFrame{224, 112, 176};
// The dispatcher's frame, from which the matrix goes on to the kernel.
constexpr uint32_t kDispatchFrame = 224;

float k0(const uint8_t* base) { return guest::load_f32(base, kZero); }
float k1(const uint8_t* base) { return guest::load_f32(base, kOne); }

// The palette entry of the bone whose index word is at `index_word`; the
// identity without a palette or for a negative index.
Mat4 bone_at(const uint8_t* base, uint32_t palette, uint32_t index_word) {
  return bone_matrix(base, palette, static_cast<int32_t>(guest::load_u32(base, index_word)));
}

// A frame matrix: the three axes with w = K0, the origin with w = K1.
Mat4 frame_matrix(const uint8_t* base, const Vec4& x, const Vec4& y, const Vec4& z,
                  const Vec4& origin) {
  const Vec4 rows[4] = {x, y, z, origin};
  return frame_from_rows(rows, k0(base), k1(base));
}

// L at `out`, its inverse (through the matrix services' inverse) at out + 64;
// as vector stores, the low four address bits are not used.
void write_matrix_pair(PPCContext& ctx, uint8_t* base, uint32_t pair, const Mat4& l) {
  const uint32_t out = pair & ~15u;
  engine::store_mat4(base, out + offsetof(MatrixPair, localToWorld), l);
  engine::store_mat4(base, out + offsetof(MatrixPair, worldToLocal),
                     frame_inverse(ctx, base, l, kPairInverseFrame));
}

// ---- Axis frames (kinds 1, 2, 5, 6) ----
//
// z along the job's axis, y the reference axis (K1, K0, K0) with its part
// along z removed, x = R x z; origin the job's. Where R x z is (K0, K0, K0)
// (the axis along R, or no axis) the y axis (K0, K1, K0) stands in for R.
void axis_frame(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  const uint32_t job = guest::r32(ctx.r3), palette = guest::r32(ctx.r4);
  const Mat4 world = engine::matrix_argument(ctx, base, 2);
  const uint32_t spec = job + kJobGeometry;
  const Mat4 bone = bone_at(base, palette, spec + kAxisBone);
  const float c0 = k0(base), c1 = k1(base);

  const Vec4 z = normalized(load_vec(base, spec + kSpecAxis));
  const Vec4 t = cross3({c1, c0, c0, c0}, z);
  Vec4 x0, y0;
  if (t[0] == c0 && t[1] == c0 && t[2] == c0) {
    y0 = cross3(z, {c0, c1, c0, c0});
    x0 = cross3(y0, z);
  } else {
    y0 = cross3(z, t);
    x0 = t;
  }
  const Mat4 f =
      frame_matrix(base, normalized(x0), normalized(y0), z, load_vec(base, spec + kSpecOrigin));
  const Mat4 l = engine::multiply(f, engine::multiply(bone, world));
  write_matrix_pair(ctx, base, job_frame(base, job, *job_kind(kind)), l);
}

// ---- Reference-vector frames (kinds 4 and 7) ----
//
// z along the axis, x = unit(second x z), origin the frame's own; kind 4
// takes y = unit(z x x) (its reference vector fixes only the turn about z),
// kind 7 takes the unit second axis itself as y.
struct ReferenceFrameKernel {
  uint32_t kind;     // the block's address word is the kind's; pairs kPairStride apart
  uint32_t frames;   // frames built, their specs kSpecStride apart
  bool second_is_y;  // kind 7: y is the normalised second axis
};
constexpr std::array<ReferenceFrameKernel, 2> kReferenceFrameKernels{{
    {4, 1, false},
    {7, 2, true},
}};

void reference_frames(PPCContext& ctx, uint8_t* base, const ReferenceFrameKernel& kernel) {
  const uint32_t job = guest::r32(ctx.r3), palette = guest::r32(ctx.r4);
  const Mat4 world = engine::matrix_argument(ctx, base, 2);
  for (uint32_t f = 0; f < kernel.frames; ++f) {
    const uint32_t spec = job + kJobGeometry + kSpecStride * f;
    const Mat4 bone = bone_at(base, palette, spec + kReferenceBone);
    const Vec4 z = normalized(load_vec(base, spec + kSpecAxis));
    Vec4 second = load_vec(base, spec + kSpecSecond);
    if (kernel.second_is_y) second = normalized(second);
    const Vec4 x = normalized(cross3(second, z));
    const Vec4 y = kernel.second_is_y ? second : normalized(cross3(z, x));
    const Mat4 frame = frame_matrix(base, x, y, z, load_vec(base, spec + kSpecOrigin));
    const Mat4 l = engine::multiply(frame, engine::multiply(bone, world));
    write_matrix_pair(ctx, base, job_frame(base, job, *job_kind(kernel.kind)) + kPairStride * f, l);
  }
}

}  // namespace

// Frame set-up of job r3 for the step: r4 = palette or 0, the instance matrix
// by value from r5 (row 3 in the caller's stack slots). Kinds 1 to 9 but 3
// have a kernel; the others (and kind 3, which needs no frame) do nothing.
PPC_FUNC_IMPL(__imp__sub_824A7568) {
  const JobKind* kind = job_kind(guest::at<DeformModifier>(base, guest::r32(ctx.r3)).kind);
  if (kind == nullptr || kind->setup == 0) return;
  const Mat4 world = engine::matrix_argument(ctx, base, 2);
  guest::Frame frame(ctx, base, kDispatchFrame);
  engine::pass_matrix(ctx, base, world, 2);
  guest::call_indirect(ctx, base, kind->setup);
}

// Axis frame of a kind 1 or 5 job: pair at +140.
PPC_FUNC_IMPL(__imp__sub_824A53D0) { axis_frame(ctx, base, 1); }
// Axis frame of a kind 2 job: pair at +124.
PPC_FUNC_IMPL(__imp__sub_824A5938) { axis_frame(ctx, base, 2); }
// Axis frame of a kind 6 job: pair at +156.
PPC_FUNC_IMPL(__imp__sub_824A6338) { axis_frame(ctx, base, 6); }

// Reference-vector frame of a kind 4 job: pair at +136.
PPC_FUNC_IMPL(__imp__sub_824A5EA0) { reference_frames(ctx, base, kReferenceFrameKernels[0]); }
// The two frames of a kind 7 job: pairs at +236 and 128 bytes on.
PPC_FUNC_IMPL(__imp__sub_824A68A0) { reference_frames(ctx, base, kReferenceFrameKernels[1]); }

// Two-point frame of a kind 8 job: y from the first point to the second, z
// the up vector (on the first point's bone) with its part along y removed,
// x = y x z, origin K2 (P1 + P2). The bones are in the points already, so
// only the instance matrix follows.
PPC_FUNC_IMPL(__imp__sub_824A6D50) {
  const uint32_t job = guest::r32(ctx.r3), palette = guest::r32(ctx.r4);
  const Mat4 world = engine::matrix_argument(ctx, base, 2);
  const Mat4 first = bone_at(base, palette, job + kTwoPointFirstBone);
  const Mat4 second = bone_at(base, palette, job + kTwoPointSecondBone);
  const Vec4 p1 = transform_point_z_first(first, load_vec(base, job + kTwoPointFirst));
  const Vec4 p2 = transform_point_z_first(second, load_vec(base, job + kTwoPointSecond));
  const Vec4 up = transform_direction_z_first(first, load_vec(base, job + kTwoPointUp));
  const Vec4 y = normalized(sub(p2, p1));
  const Vec4 x = normalized(cross3(y, up));
  const Vec4 z = normalized(cross3(x, y));
  const Vec4 mid = scale(add(p2, p1), guest::load_f32(base, kMidWeight));
  const Mat4 l = engine::multiply(frame_matrix(base, x, y, z, mid), world);
  write_matrix_pair(ctx, base, job_frame(base, job, *job_kind(8)), l);
}

// Ray pair of a kind 9 job: each ray's point and unit direction through its
// own bone (the instance matrix is not applied); without a palette or bone
// the point is stored as it stands and the direction normalised.
PPC_FUNC_IMPL(__imp__sub_824A7278) {
  const uint32_t job = guest::r32(ctx.r3), palette = guest::r32(ctx.r4);
  for (uint32_t r = 0; r < 2; ++r) {
    const uint32_t point = job + kRayFirst + kRayStride * r;
    const uint32_t out = (job_frame(base, job, *job_kind(9)) & ~15u) + kRayStride * r;
    const int32_t bone =
        palette == 0 ? -1 : static_cast<int32_t>(guest::load_u32(base, job + kRayBone + 4 * r));
    Vec4 d = load_vec(base, point + 16);
    if (bone >= 0) {
      const Mat4 b = engine::load_mat4(base, palette + 64 * static_cast<uint32_t>(bone));
      store_vec(base, out, transform_point_z_first(b, load_vec(base, point)));
      d = transform_direction_z_first(b, d);
    } else {
      guest::copy_guest(base, out, point, 16);
    }
    store_vec(base, out + offsetof(JobRay, direction), normalized(d));
  }
}
