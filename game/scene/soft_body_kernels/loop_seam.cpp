// Seam kernel of modifier kind 4: the job's vertex group is a closed loop
// (each vertex joined to the next, the last to the first). The loop's highest
// crossing of the frame's plane x = 0 is found, and the loop is laid out
// again along itself so that vertex `shift` sits on that crossing and every
// other vertex at the same fraction along the corresponding edge; the shape
// is kept, the loop turns along itself.
#include "scene/soft_body/soft_body.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "velra_pch.h"

using namespace velra::game::soft_body;
using guest::load_f32;
using guest::load_u32;

namespace {

constexpr uint32_t kSeamShift = 120;         // s32: the vertex placed on the crossing
constexpr uint32_t kSeamLocals = 140;        // n 16-byte local positions, rewritten every run
constexpr uint32_t kOffPlaneX = 0x823EBBA4;  // stands in for a local x exactly on the plane

// Signed remainder of a by n taken into 0..n-1.
int32_t wrap(int32_t a, int32_t n) {
  const int32_t r = a % n;
  return r < 0 ? r + n : r;
}

// Fraction along the edge from x0 to x1 where x is 0.
float crossing(float x0, float x1) { return flush(flush(-x0) / flush(x1 - x0)); }

}  // namespace

// r3 = the job.
PPC_FUNC_IMPL(__imp__sub_824A9450) {
  const uint32_t job = guest::r32(ctx.r3);
  const JobKind& kind = *job_kind(4);
  const auto count = [&] { return group_count(base, job, kind); };
  if (count() == 0) return;
  const uint32_t pair = job_frame(base, job, kind);
  const uint32_t locals = load_u32(base, job + kSeamLocals);
  const float zero = load_f32(base, kZero);
  const auto local = [&](int32_t i) {
    return load_vec(base, locals + 16 * static_cast<uint32_t>(i));
  };

  const Mat4 toLocal = engine::load_mat4(base, pair + offsetof(MatrixPair, worldToLocal));
  for (uint32_t i = 0; i < count(); ++i) {
    const uint32_t array = group_array(base, job, kind);
    Vec4 l = transform_point_z_first(toLocal, load_vec(base, group_point(base, array, i)));
    if (l[0] == zero) l[0] = load_f32(base, kOffPlaneX);
    store_vec(base, locals + 16 * i, l);
  }
  const int32_t n = static_cast<int32_t>(count());
  if (n <= 0) return;

  // The crossing with the largest local y; on equal heights the first.
  int32_t best = -1;
  float highest = zero;
  for (int32_t i = 0; i < n; ++i) {
    const Vec4 a = local(i);
    const Vec4 b = local((i + 1) % n);
    if (!(flush(a[0] * b[0]) < zero)) continue;
    const Vec4 x = madd(sub(b, a), crossing(a[0], b[0]), a);
    if (best < 0 || x[1] > highest) {
      best = i;
      highest = x[1];
    }
  }
  if (best < 0) return;

  const Mat4 toWorld = engine::load_mat4(base, pair + offsetof(MatrixPair, localToWorld));
  const int32_t after = (best + 1) % n;
  const float s = crossing(local(best)[0], local(after)[0]);
  const int32_t shift = static_cast<int32_t>(load_u32(base, job + kSeamShift));
  for (int32_t k = 0; k < static_cast<int32_t>(count()); ++k) {
    const int32_t m = static_cast<int32_t>(count());
    const Vec4 from = local((best + k) % m);
    const Vec4 placed =
        transform_point_z_first(toWorld, madd(sub(local((after + k) % m), from), s, from));
    // A shift that takes k + shift below 0 still names a vertex of the loop.
    const int32_t d =
        wrap(static_cast<int32_t>(static_cast<uint32_t>(k) + static_cast<uint32_t>(shift)), m);
    const uint32_t point =
        group_point(base, group_array(base, job, kind), static_cast<uint32_t>(d));
    store_locked(base, point, placed);
  }
}
