// Height band of a vertex group (modifier kind 5): the group is moved as a
// whole in the local space of the job's plane frame so that its extent along
// local z stays inside a band of height h around z = 0.
#include <algorithm>

#include "guest.h"
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "scene/soft_body_kernels/vertex_kernel_support.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::r32;

namespace {

// Field of a kind-5 modifier besides its group and frame pair.
constexpr uint32_t kBand = 104;  // f32: band height h

constexpr uint32_t kUpperFactor = 0x820BD90C;  // f32: the upper edge is this times h
constexpr uint32_t kLowerFactor = 0x821CE398;  // f32: the lower edge is this times h

const JobKind& kBandKind = *job_kind(5);

uint32_t member_point(const uint8_t* base, uint32_t job, uint32_t i) {
  return group_point(base, group_array(base, job, kBandKind), i);
}

}  // namespace

// Height band kernel: r3 = the kind-5 modifier. From the group's local
// extent it picks one move along local z: a group taller than h is scaled
// to height h about its mean (mean z subtracted first); otherwise a top
// above the upper edge is lowered, else a bottom below the lower edge is
// raised, by the overshoot. Local x and y are scaled by the unit constant.
// Positions are written back through each point's lock mask; the statistics
// include locked points.
PPC_FUNC_IMPL(__imp__sub_824A97A0) {
  const uint32_t job = r32(ctx.r3);
  const uint32_t n = group_count(base, job, kBandKind);
  if (n == 0) return;
  const uint32_t frame = job_frame(base, job, kBandKind);
  const Mat4 to_world = engine::load_mat4(base, frame + offsetof(MatrixPair, localToWorld));
  const Mat4 to_local = engine::load_mat4(base, frame + offsetof(MatrixPair, worldToLocal));
  const float c0 = guest::load_f32(base, kZero), c1 = guest::load_f32(base, kOne);
  const float h = guest::load_f32(base, job + kBand);

  Vec4 lo = transform_point_x_first(to_local, load_vec(base, member_point(base, job, 0)));
  Vec4 hi = lo, sum = splat(0.0f);
  for (uint32_t i = 0; i < n; ++i) {
    const Vec4 p = transform_point_x_first(to_local, load_vec(base, member_point(base, job, i)));
    sum = add(sum, p);
    for (int l = 0; l < 4; ++l) {
      lo[l] = std::min(lo[l], p[l]);
      hi[l] = std::max(hi[l], p[l]);
    }
  }
  const Vec4 extent = sub(hi, lo);
  const Vec4 mean = scale(sum, flush(velra::game::soft_body_kernels::mean_factor(c1, n)));

  Vec4 factor{c1, c1, c1, c0};
  Vec4 offset = splat(0.0f);
  const float upper = flush(guest::load_f32(base, kUpperFactor) * h);
  const float lower = flush(guest::load_f32(base, kLowerFactor) * h);
  if (extent[2] > h) {
    factor[2] = flush(h / extent[2]);
    offset[2] = -mean[2];
  } else if (upper < hi[2]) {
    offset[2] = flush(upper - hi[2]);
  } else if (lo[2] < lower) {
    offset[2] = flush(lower - lo[2]);
  }

  for (uint32_t i = 0; i < group_count(base, job, kBandKind); ++i) {
    const uint32_t point = member_point(base, job, i);
    const Vec4 local = transform_point_x_first(to_local, load_vec(base, point));
    const Vec4 moved = transform_point_x_first(to_world, mul(add(local, offset), factor));
    store_locked(base, point, moved);
  }
}
