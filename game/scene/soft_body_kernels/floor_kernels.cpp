// Floor kernels of modifier kinds 1 and 8: the job's vertex group is held
// above the plane of its frame as one rigid body. The group's mean height in
// the frame, plus the job's offset, is compared with the floor; below it,
// every vertex moves along the frame's z axis by the same amount. Kind 1
// writes through each point's lock mask, kind 8 stores the whole position.
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "scene/soft_body_kernels/vertex_kernel_support.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::load_f32;
using guest::load_u32;

namespace {

struct FloorJob {
  uint32_t kind;
  uint32_t heightOffset;  // f32
  bool masked;
};
constexpr FloorJob kFloorKind1{1, 104, true};
constexpr FloorJob kFloorKind8{8, 120, false};

void floor_group(uint8_t* base, uint32_t job, const FloorJob& floor) {
  const JobKind& kind = *job_kind(floor.kind);
  const uint32_t n = group_count(base, job, kind);
  if (n == 0) return;
  const uint32_t pair = job_frame(base, job, kind);
  const Mat4 toWorld = engine::load_mat4(base, pair + offsetof(MatrixPair, localToWorld));
  const Mat4 toLocal = engine::load_mat4(base, pair + offsetof(MatrixPair, worldToLocal));

  const uint32_t array = group_array(base, job, kind);
  Vec4 sum = splat(0.0f);
  for (uint32_t i = 0; i < n; ++i) {
    sum = add(sum, transform_point_z_first(toLocal, load_vec(base, group_point(base, array, i))));
  }
  const float f = flush(velra::game::soft_body_kernels::mean_factor(load_f32(base, kOne), n));
  const Vec4 mean = scale(sum, f);
  const float h = flush(mean[2] + load_f32(base, job + floor.heightOffset));
  if (!(h < load_f32(base, kZero))) return;

  for (uint32_t i = 0; i < group_count(base, job, kind); ++i) {
    const uint32_t point = group_point(base, group_array(base, job, kind), i);
    Vec4 q = transform_point_z_first(toLocal, load_vec(base, point));
    q[2] = flush(q[2] - h);
    const Vec4 moved = transform_point_z_first(toWorld, q);
    if (floor.masked) {
      store_locked(base, point, moved);
    } else {
      store_vec(base, point, moved);
    }
  }
}

}  // namespace

// Kind 1: r3 = the job; lock masks honoured.
PPC_FUNC_IMPL(__imp__sub_824A77D8) { floor_group(base, guest::r32(ctx.r3), kFloorKind1); }

// Kind 8: r3 = the job; positions stored whole.
PPC_FUNC_IMPL(__imp__sub_824AA610) { floor_group(base, guest::r32(ctx.r3), kFloorKind8); }
