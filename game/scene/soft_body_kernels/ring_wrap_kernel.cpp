// Vertex kernel of kind 2: keeps a closed ring of vertices wound round the z
// axis of the job's frame and at least the job's radius away from it. One
// call takes the ring's mean, builds a ring frame on the axis facing it,
// fits the ring's extent across the axis, tests how the ring crosses the ray
// on the far side of the axis and repairs one segment (spreading the same
// displacement, fading, over the rest of the ring), and finally pushes every
// vertex closer than the radius out to it. Every position is written through
// the vertex's lock mask.
#include "core/engine/shader_state.h"
#include "core/engine/vector_lanes.h"
#include "scene/soft_body/vector_math.h"
#include "scene/soft_body_kernels/vertex_jobs.h"
#include "scene/soft_body_kernels/vertex_kernel_support.h"

namespace {

using namespace velra::game::soft_body;
namespace lanes = velra::game::engine::lanes;
using guest::load_f32;
using guest::load_u32;

// Job fields of kind 2 besides its group and frame pair.
constexpr uint32_t kRadius = 84;
constexpr uint32_t kWindingSign = 104;
constexpr uint32_t kSpreadEnd = 108;
const JobKind& kRingKind = *job_kind(2);

using Lanes = __m128;
// The four rows of a frame on host lanes.
struct Rows {
  Lanes r[4];
  Lanes operator[](int i) const { return r[i]; }
};

using velra::game::soft_body_kernels::frame_from_rows;
using velra::game::soft_body_kernels::mean_factor;

// Floats of the game image besides kZero and kOne.
constexpr uint32_t kCa = 0x821CE4A4;  // narrow-ring threshold and target extent per radius
constexpr uint32_t kCb = 0x820BD90C;  // re-centring factor of a narrow ring
constexpr uint32_t kY0 = 0x823EC11C;  // start of the farthest crossing height
constexpr uint32_t kD0 = 0x823EB8BC;  // start of the nearest squared distance
constexpr uint32_t kXE = 0x823EC1A0;  // stands in for a ring x lying on the plane

class RingWrap {
 public:
  RingWrap(PPCContext& ctx, uint8_t* base, uint32_t job) : ctx_(ctx), base_(base), job_(job) {}

  void run() {
    const uint32_t n = count();
    if (n == 0) return;
    const uint32_t pair = job_frame(base_, job_, kRingKind);
    a_ = engine::load_mat4(base_, pair + offsetof(MatrixPair, localToWorld));
    a_inv_ = engine::load_mat4(base_, pair + offsetof(MatrixPair, worldToLocal));
    k0_ = load_f32(base_, kZero);
    k1_ = load_f32(base_, kOne);
    // A ring whose mean lies on the axis has no frame: it is left alone for
    // this step.
    if (!build_frame(n)) return;
    fit();
    if (winds_expected_way())
      repair_farthest_crossing();
    else
      repair_nearest_segment();
    radius_pass();
  }

 private:
  uint32_t count() const { return group_count(base_, job_, kRingKind); }
  float radius() const { return load_f32(base_, job_ + kRadius); }
  uint32_t vertex(uint32_t i) const {
    return group_point(base_, group_array(base_, job_, kRingKind), i);
  }
  Vec4 position(uint32_t i) const { return load_vec(base_, vertex(i)); }
  void store(uint32_t i, const Vec4& p) { store_lanes(i, lanes::of(p)); }
  // A position in the ring frame.
  Vec4 local(uint32_t i) const { return lanes::vec(local_lanes(i)); }

  // The same on four host lanes: a position as it stands in guest memory,
  // through the rows of a frame, and written back through the lock mask.
  Lanes position_lanes(uint32_t i) const { return lanes::load_vec(base_, vertex(i)); }
  Lanes local_lanes(uint32_t i) const { return through(b_inv_rows_, position_lanes(i)); }
  static Lanes through(const Rows& m, Lanes p) {
    const Lanes e = lanes::add(lanes::mul(_mm_shuffle_ps(p, p, 0xAA), m[2]), m[3]);
    return lanes::add(lanes::add(e, lanes::mul(_mm_shuffle_ps(p, p, 0x55), m[1])),
                      lanes::mul(_mm_shuffle_ps(p, p, 0x00), m[0]));
  }
  static Rows rows_of(const Mat4& m) {
    return {{lanes::lanes_of(m, 0), lanes::lanes_of(m, 1), lanes::lanes_of(m, 2),
             lanes::lanes_of(m, 3)}};
  }
  void store_lanes(uint32_t i, Lanes p) {
    const uint32_t point = vertex(i);
    store_masked_lanes(base_, point + offsetof(DeformPoint, position),
                       point + offsetof(DeformPoint, positionMask), p);
  }

  bool build_frame(uint32_t n) {
    Lanes sum = _mm_setzero_ps();
    for (uint32_t i = 0; i < n; ++i) sum = lanes::add(sum, position_lanes(i));
    const Vec4 mean = scale(lanes::vec(sum), mean_factor(k1_, n));
    const Vec4 axis = engine::row(a_, 2), origin = engine::row(a_, 3);
    const float q = dot3(axis, axis);
    const Vec4 foot =
        q == 0.0f ? origin
                  : add(origin, scale(axis, static_cast<float>(dot3(sub(mean, origin), axis) / q)));
    const Vec4 t = normalized(cross3(sub(foot, mean), axis));
    const Vec4 u = normalized(cross3(axis, t));
    if (dot3(t, t) == 0.0f || dot3(u, u) == 0.0f) return false;
    const Vec4 rows[4] = {t, u, axis, foot};
    b_ = frame_from_rows(rows, k0_, k1_);
    b_inv_ = frame_inverse(ctx_, base_, b_);
    b_rows_ = rows_of(b_);
    b_inv_rows_ = rows_of(b_inv_);
    return true;
  }

  // The ring's extent along the frame's x axis against Ca times the radius:
  // a narrow ring is re-centred and stretched, a wide one shifted toward the
  // band from -r to r.
  void fit() {
    const uint32_t n = count();
    // min and max lanes pick p exactly where p < lo and p > hi.
    Lanes lo_lanes = local_lanes(0), hi_lanes = lo_lanes;
    for (uint32_t i = 1; i < n; ++i) {
      const Lanes p = local_lanes(i);
      lo_lanes = _mm_min_ps(p, lo_lanes);
      hi_lanes = _mm_max_ps(p, hi_lanes);
    }
    const Vec4 lo = lanes::vec(lo_lanes), hi = lanes::vec(hi_lanes);
    const float s = radius();
    const float extent = flush(hi[0] - lo[0]), centre = flush(hi[0] + lo[0]);
    const float target = flush(load_f32(base_, kCa) * s);
    float scale_x, offset_x;
    if (extent < target) {
      scale_x = extent == 0.0f ? k1_ : flush(target * refined_reciprocal(extent));
      offset_x = -flush(load_f32(base_, kCb) * centre);
    } else {
      scale_x = k1_;
      offset_x = hi[0] < s ? flush(s - hi[0]) : (-s < lo[0] ? flush(-s - lo[0]) : 0.0f);
    }
    const Lanes fit_scale = _mm_setr_ps(scale_x, k1_, k1_, k0_);
    const Lanes fit_offset = _mm_setr_ps(offset_x, k0_, k0_, k0_);
    for (uint32_t i = 0; i < count(); ++i)
      store_lanes(i,
                  through(b_rows_, lanes::mul(lanes::add(local_lanes(i), fit_offset), fit_scale)));
  }

  // Counts the crossings of the ray x = 0, y > 0 of the ring frame and picks
  // the repair: true when the ring winds the way the winding sign asks.
  bool winds_expected_way() {
    const uint32_t n = count();
    uint32_t crossings = 0, up = 0, down = 0;
    ymax_ = load_f32(base_, kY0);
    kmax_ = -1;
    const float xe = load_f32(base_, kXE);
    Vec4 lc = local(0);
    for (uint32_t k = 1; k <= n; ++k) {
      Vec4 ln = local(k == n ? 0 : k);
      if (ln[0] == k0_) ln[0] = xe;
      if (k0_ > flush(lc[0] * ln[0])) {
        const float dx = flush(ln[0] - lc[0]), dy = flush(ln[1] - lc[1]);
        const float m = flush(lc[0] / dx);
        const float yc = flush(guest::fma(-m, dy, lc[1]));
        if (yc > k0_) {
          ++crossings;
          if (ln[0] > lc[0])
            ++up;
          else
            ++down;
        }
        if (yc > ymax_) {
          ymax_ = yc;
          kmax_ = static_cast<int32_t>(k) - 1;
        }
      }
      lc = ln;
    }
    if (crossings % 2 == 0) return false;
    const float ws = load_f32(base_, job_ + kWindingSign);
    if (ws == k0_) return true;
    if (ws > k0_) return up < down;
    return down < up;
  }

  // The segment nearest to the axis (among those that turn against the
  // winding sign) is dragged to the point at distance r beyond the axis.
  void repair_nearest_segment() {
    const uint32_t n = count();
    const float ws = load_f32(base_, job_ + kWindingSign);
    const Vec4 z = {k0_, k0_, k1_, k0_};
    int32_t best = -1;
    float dbest = load_f32(base_, kD0);
    Vec4 nearest = splat(0.0f);
    Vec4 lc = local(0);
    for (uint32_t k = 1; k <= n; ++k) {
      const Vec4 ln = local(k == n ? 0 : k);
      const Vec4 d = sub(ln, lc);
      const bool candidate = ws == k0_ || flush(dot3(cross3(z, lc), d) * ws) < k0_;
      if (candidate) {
        const float dd = dot3(d, d);
        Vec4 q = lc;
        if (dd != 0.0f) {
          float s = -flush(dot3(lc, d) / dd);
          s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
          q = add(lc, scale(d, s));
        }
        const float d2 = flush(guest::fma(q[1], q[1], flush(q[0] * q[0])));
        if (d2 < dbest) {
          dbest = d2;
          best = static_cast<int32_t>(k) - 1;
          nearest = q;
        }
      }
      lc = ln;
    }
    if (best < 0) return;
    nearest[2] = k0_;
    const Vec4 delta = sub(Vec4{k0_, radius(), k0_, k0_}, nearest);
    spread(static_cast<uint32_t>(best), delta, true);
  }

  // The farthest crossing, when closer to the axis than r, is pushed out to r.
  void repair_farthest_crossing() {
    const float r = radius();
    if (!(r > ymax_)) return;
    // No crossing raised the height: there is no segment to push.
    if (kmax_ < 0) return;
    const Vec4 delta = {k0_, flush(r - ymax_), k0_, k0_};
    spread(static_cast<uint32_t>(kmax_), delta, false);
  }

  // Moves the segment ia..ib by delta and the rest of the ring by delta with
  // a weight falling off linearly from the ends to the spread end weight.
  void spread(uint32_t ia, const Vec4& delta, bool toward) {
    const uint32_t ib = ia + 1 < count() ? ia + 1 : 0;
    const Vec4 la_full = local(ia), lb_full = local(ib);
    Vec4 la0 = la_full, lb0 = lb_full;
    la0[2] = k0_;
    lb0[2] = k0_;
    const float la = length3(toward ? add(la0, delta) : sub(delta, la0));
    const float lb = length3(toward ? add(lb0, delta) : sub(delta, lb0));
    store(ia, lanes::transform_point_z_first(b_, add(la_full, delta)));
    store(ib, lanes::transform_point_z_first(b_, add(lb_full, delta)));
    const float total = flush(la + lb);
    // Both moved ends on the axis: the two directions share equally.
    const float sa = total == 0.0f ? 0.5f : flush(la / total);
    const float sb = total == 0.0f ? 0.5f : flush(lb / total);
    const uint32_t h = (count() - 1) >> 1;
    if (h < 1) return;
    const float hf = static_cast<float>(h);
    const float oa = flush(sa / hf);
    for (uint32_t k = 1; k <= h; ++k)
      move(static_cast<uint32_t>((ib + k) % count()), k, hf, oa, delta);
    const uint32_t h2 = count() % 2 == 0 ? h : h - 1;
    if (h2 < 1) return;
    const float ob = flush(sb / hf);
    for (uint32_t k = 1; k <= h2; ++k) move(ia >= k ? ia - k : ia + count() - k, k, hf, ob, delta);
  }

  void move(uint32_t j, uint32_t k, float hf, float offset, const Vec4& delta) {
    const float t = flush(flush(static_cast<float>(k) / hf) + offset);
    const float c = load_f32(base_, job_ + kSpreadEnd);
    const float w = flush(guest::fma(-t, flush(k1_ - c), k1_));
    store(j, lanes::transform_point_z_first(b_, add(local(j), scale(delta, w))));
  }

  // Every vertex closer than r to the job's axis moves out radially to r.
  void radius_pass() {
    const float r = radius();
    const float r2 = flush(r * r);
    const Rows a_inv = rows_of(a_inv_);
    for (uint32_t i = 0; i < count(); ++i) {
      Vec4 l = lanes::vec(through(a_inv, position_lanes(i)));
      const float z = l[2];
      l[2] = k0_;
      const float d2 = dot3(l, l);
      if (!(d2 < r2 && d2 > k0_)) continue;
      Vec4 out = scale(normalized(l), r);
      out[2] = z;
      store(i, lanes::transform_point_z_first(a_, out));
    }
  }

  PPCContext& ctx_;
  uint8_t* base_;
  uint32_t job_;
  Mat4 a_{}, a_inv_{}, b_{}, b_inv_{};
  Rows b_rows_{}, b_inv_rows_{};
  float k0_ = 0.0f, k1_ = 1.0f;
  float ymax_ = 0.0f;
  int32_t kmax_ = -1;
};

}  // namespace

// Ring wrap kernel: r3 = a job of kind 2.
PPC_FUNC_IMPL(__imp__sub_824A79C0) { RingWrap(ctx, base, guest::r32(ctx.r3)).run(); }
