// One frame of a grid sheet: sub-steps of a damped wave update of its nodes'
// heights and depths. Every free node is pulled towards its four neighbours
// and blends its velocity with theirs; the two bottom corners are pulled
// towards their rest height and held above a limit that grows with their
// depth; the bottom nodes between them lie on the line between the corners.
// Each moved node takes its tilt about X from the segment to the node above.
// Once the motion of a sub-step falls below the rest threshold the sheet
// rests until it is pushed or reset.
//
// The neighbours act only through the copies taken at the start of the
// sub-step, so the new positions and velocities do not depend on the order
// the nodes are visited in.
#include <bit>
#include <cmath>
#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

#include "fused_inline.h"
#include "render/model_slots/model_slot_math.h"
#include "scene/animation_evaluators/grid_sheets.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators {

namespace {

using engine::get;
using engine::put;
using engine::Vec4;
using model_slots::dot3_with;

float fma(float a, float b, float c) { return guest::fma_inline(a, b, c); }
float dot3(const Vec4& a, const Vec4& b) { return dot3_with<guest::InlineFma>(a, b); }

// Floats of the game image.
constexpr uint32_t kCoupleScale = 0x821CE4A4;    // scale of the coupling on the own velocity
constexpr uint32_t kUnit = 0x82063DE0;           // one
constexpr uint32_t kLimitScale = 0x820BD90C;     // of a corner's height limit
constexpr uint32_t kCornerDampZ = 0x823EC13C;    // a corner's damping of its z velocity
constexpr uint32_t kCornerDampY = 0x823EBB18;    // and of its y velocity
constexpr uint32_t kCornerAbove = 0x82064494;    // weight of the node above a corner
constexpr uint32_t kCornerOther = 0x8228BBA8;    // weight of the other corner
constexpr uint32_t kTiltReference = 0x8228B9B0;  // y of the direction a tilt is measured from

float fl(float v) { return guest::flush_denormal(v); }
float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// One sub-step of one sheet: its parameters, the image's constants and the
// motion summed so far.
class SubStep {
 public:
  SubStep(PPCContext& ctx, uint8_t* base, GridSheet& sheet)
      : ctx_(ctx), base_(base), sheet_(sheet) {
    const auto& params = guest::at<GridSheetParams>(base, sheet.params);
    s0_ = params.node_spacing;
    s1_ = params.strand_spacing;
    c8_ = params.z_coupling;
    c12_ = params.z_stiffness;
    c16_ = params.z_damping;
    c20_ = params.y_coupling;
    c24_ = params.y_stiffness;
    c28_ = params.y_damping;
    threshold_ = params.rest_threshold;
    zero_ = image(base, kSheetZero);
    const float unit = image(base, kUnit), scale = image(base, kCoupleScale);
    ay_ = fl(fma(-c20_, scale, unit));
    az_ = fl(fma(-c8_, scale, unit));
    motion_ = zero_;
  }

  void run() {
    const uint32_t w = sheet_.width, h = sheet_.height;
    for (uint32_t j = 0; j < h; ++j) {
      for (uint32_t i = 0; i < w; ++i) {
        auto& n = node(j, i);
        n.start_position = n.position;
        n.start_velocity = n.velocity;
      }
    }
    for (uint32_t j = 0; j < h; ++j) {
      for (uint32_t i = 1; i + 1 < w; ++i) move_interior(j, i);
    }
    corners();
    for (uint32_t j = 1; j + 1 < h; ++j) place_bar(j);
    if (threshold_ > motion_ && threshold_ > corner_rest_) {
      sheet_.active = 0;
      sheet_.steps = 0;
    }
  }

 private:
  GridSheetNode& node(uint32_t j, uint32_t i) {
    return guest::at<GridSheetNode>(base_, sheet_node(sheet_, j, i));
  }
  static Vec4 start_delta(const GridSheetNode& to, const GridSheetNode& from) {
    return model_slots::sub(get(to.start_position), get(from.start_position));
  }
  static float lane(const GuestVec4& v, int l) { return v.v[l]; }

  // The node's move added to its accumulator, its tilt from the node above.
  void finish(GridSheetNode& n, uint32_t j, uint32_t i) {
    put(n.displacement, model_slots::add(get(n.displacement),
                                         model_slots::sub(get(n.position), get(n.start_position))));
    ctx_.r3 = sheet_node(sheet_, j, i);
    ctx_.r4 = sheet_node(sheet_, j, i - 1);
    sub_825B5A10(ctx_, base_);
  }
  void add_motion(const GridSheetNode& n) {
    const Vec4 v = get(n.velocity);
    motion_ = fl(motion_ + dot3(v, v));
  }

  void move_interior(uint32_t j, uint32_t i) {
    auto& n = node(j, i);
    const auto& a = node(j, i - 1);
    const auto& b = node(j, i + 1);
    const Vec4 da = start_delta(a, n), db = start_delta(b, n);
    // The strands beyond the first and the last are virtual: s1 away along x
    // and at rest.
    Vec4 dc{-s1_, zero_, zero_, zero_}, dd{s1_, zero_, zero_, zero_};
    float cvy = 0, cvz = 0, dvy = 0, dvz = 0;
    if (j > 0) {
      const auto& c = node(j - 1, i);
      dc = start_delta(c, n);
      cvy = lane(c.start_velocity, 1);
      cvz = lane(c.start_velocity, 2);
    }
    if (j + 1 < sheet_.height) {
      const auto& d = node(j + 1, i);
      dd = start_delta(d, n);
      dvy = lane(d.start_velocity, 1);
      dvz = lane(d.start_velocity, 2);
    }
    const float nvy = lane(n.start_velocity, 1), nvz = lane(n.start_velocity, 2);
    const float avy = lane(a.start_velocity, 1), avz = lane(a.start_velocity, 2);
    const float bvy = lane(b.start_velocity, 1), bvz = lane(b.start_velocity, 2);
    const float uy = fl(fma(fl(fl(fl(cvy + dvy) + bvy) + avy), c20_, fl(nvy * ay_)));
    const float sy = fl(fl(fl(fl(db[1] + s0_) + fl(da[1] - s0_)) + dd[1]) + dc[1]);
    const float vy = fl(fma(sy, c24_, fl(uy * c28_)));
    const float uz = fl(fma(fl(avz + fl(fl(cvz + dvz) + bvz)), c8_, fl(nvz * az_)));
    const float sz = fl(da[2] + fl(fl(dd[2] + dc[2]) + db[2]));
    const float vz = fl(fma(sz, c12_, fl(uz * c16_)));
    n.velocity.v[1] = vy;
    n.velocity.v[2] = vz;
    n.position.v[1] = fl(vy + n.position.v[1]);
    n.position.v[2] = fl(vz + n.position.v[2]);
    finish(n, j, i);
    add_motion(n);
  }

  // The bottom node of strand j, pulled towards its rest height and towards
  // the bottom node of the partner strand.
  void move_corner(uint32_t j, uint32_t partner, float rest_x) {
    const uint32_t bottom = sheet_.width - 1;
    auto& n = node(j, bottom);
    const auto& p = node(partner, bottom);
    const auto& a = node(j, bottom - 1);
    const float k2 = image(base_, kLimitScale), k3 = image(base_, kCornerDampZ),
                k4 = image(base_, kCornerDampY), k5 = image(base_, kCornerAbove),
                k6 = image(base_, kCornerOther);
    const Vec4 rest{rest_x, -length_, zero_, zero_};
    const Vec4 dp = start_delta(p, n), da = start_delta(a, n);
    const float uy = fl(fma(lane(n.start_velocity, 1), ay_, fl(lane(p.start_velocity, 1) * c20_)));
    const float inner_v =
        fl(fma(lane(p.start_velocity, 2), k6, fl(lane(a.start_velocity, 2) * k5)));
    const float uz = fl(fma(inner_v, c8_, fl(lane(n.start_velocity, 2) * az_)));
    const float pz = n.position.v[2];
    const float limit = fl(fma(fl(pz * fl(pz * reach_)), k2, -length_));
    const float vy = fl(fma(fl(dp[1] + fl(rest[1] - n.position.v[1])), c24_, fl(uy * k4)));
    const float vz = fl(fma(fl(fma(dp[2], k6, fl(da[2] * k5))), c12_, fl(uz * k3)));
    n.velocity.v[1] = vy;
    n.velocity.v[2] = vz;
    float py = n.position.v[1];
    if (py < limit) py = limit;
    n.position.v[2] = fl(vz + pz);
    n.position.v[1] = fl(vy + py);
    finish(n, j, bottom);
    corner_rest_ = fl(corner_rest_ + std::fabs(fl(rest[2] - n.position.v[2])));
    add_motion(n);
  }

  void corners() {
    const uint32_t last = sheet_.height - 1;
    length_ = fl(static_cast<float>(sheet_.width - 1) * s0_);
    reach_ = fl(image(base_, kUnit) / length_);
    corner_rest_ = zero_;
    move_corner(0, last, zero_);
    move_corner(last, 0, fl(static_cast<float>(last) * s1_));
  }

  // A bottom node between the corners, on the straight line between them.
  void place_bar(uint32_t j) {
    const uint32_t bottom = sheet_.width - 1, last = sheet_.height - 1;
    auto& n = node(j, bottom);
    const auto& q0 = node(0, bottom);
    const auto& q1 = node(last, bottom);
    const float t = fl(static_cast<float>(j) / static_cast<float>(last));
    const auto between = [t](const Vec4& from, const Vec4& to) {
      const Vec4 d = model_slots::sub(to, from);
      Vec4 out;
      for (int l = 0; l < 4; ++l) out[l] = fl(fma(t, d[l], from[l]));
      return out;
    };
    put(n.position, between(get(q0.position), get(q1.position)));
    put(n.velocity, between(get(q0.velocity), get(q1.velocity)));
    finish(n, j, bottom);
  }

  PPCContext& ctx_;
  uint8_t* base_;
  GridSheet& sheet_;
  float s0_, s1_, c8_, c12_, c16_, c20_, c24_, c28_, threshold_;
  float zero_, ay_, az_;
  float motion_, corner_rest_ = 0, length_ = 0, reach_ = 0;
};

// 1 / |(zero, reference, zero, zero)|, the length of the direction a tilt is
// measured from, refined as every tilt computes it. It depends only on the
// two image floats and on the host's float mode, so it is kept for the last
// of them; equal inputs give the same bits.
float reference_scale(float zero, float reference) {
  struct Memo {
    bool valid = false;
    uint32_t zero = 0, reference = 0, mode = 0;
    float scale = 0;
  };
  thread_local Memo memo;
  const uint32_t z = std::bit_cast<uint32_t>(zero), y = std::bit_cast<uint32_t>(reference);
#if defined(__x86_64__) || defined(_M_X64)
  const uint32_t mode = _mm_getcsr() & 0xFFC0u;  // the control bits, not the sticky flags
#else
  const uint32_t mode = 0;
#endif
  if (!memo.valid || memo.zero != z || memo.reference != y || memo.mode != mode) {
    const Vec4 r{zero, reference, zero, zero};
    memo = {true, z, y, mode, model_slots::refined_rsqrt_with<guest::InlineFma>(dot3(r, r))};
  }
  return memo.scale;
}

}  // namespace

}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Tilt of a grid sheet node about X: r3 = the node, r4 = the node above it.
// The angle between the segment from the node above (in the y-z plane) and
// the reference direction (0, KR, 0), negated when the node lies further
// towards +z than the one above. Writes node +84.
PPC_FUNC_IMPL(__imp__sub_825B5A10) {
  using velra::game::engine::Vec4;
  const auto dot3 = [](const Vec4& a, const Vec4& b) {
    return velra::game::model_slots::dot3_with<guest::InlineFma>(a, b);
  };
  const auto refined_rsqrt = [](float x) {
    return velra::game::model_slots::refined_rsqrt_with<guest::InlineFma>(x);
  };
  const uint32_t node = guest::r32(ctx.r3), above = guest::r32(ctx.r4);
  const float zero = guest::load_f32(base, kSheetZero);
  const float dy =
      guest::flush_denormal(guest::load_f32(base, node + 4) - guest::load_f32(base, above + 4));
  const float dz =
      guest::flush_denormal(guest::load_f32(base, node + 8) - guest::load_f32(base, above + 8));
  const Vec4 d{zero, dy, dz, zero};
  const Vec4 r{zero, guest::load_f32(base, kTiltReference), zero, zero};
  const float scale =
      guest::flush_denormal(reference_scale(r[0], r[1]) * refined_rsqrt(dot3(d, d)));
  const float cosine = guest::flush_denormal(scale * dot3(d, r));
  velra::game::engine::set_vreg(ctx, 1, {cosine, cosine, cosine, cosine});
  sub_8242A518(ctx, base);
  const float angle = velra::game::engine::vreg(ctx, 1)[0];
  guest::store_f32(base, node + 84, dz > zero ? -angle : angle);
}

// Simulation step of a grid sheet: r3 = the sheet. Counts the call when the
// sheet is active, clears every node's displacement accumulator and runs the
// sheet's sub-steps while it stays active. A sheet of fewer than two nodes
// per strand has no node above its bottom one and is left alone.
PPC_FUNC_IMPL(__imp__sub_825B6750) {
  auto& sheet = guest::at<GridSheet>(base, guest::r32(ctx.r3));
  if (sheet.width < 2) return;
  if (sheet.active != 0) sheet.steps = sheet.steps + 1;
  const float zero = guest::load_f32(base, kSheetZero);
  for (uint32_t k = 0; k < sheet.width * sheet.height; ++k) {
    auto& node = guest::at<GridSheetNode>(base, sheet.nodes + 96 * k);
    for (int l = 0; l < 3; ++l) node.displacement.v[l] = zero;
  }
  const uint32_t sub_steps = guest::at<GridSheetParams>(base, sheet.params).sub_steps;
  for (uint32_t s = 0; s < sub_steps && sheet.active != 0; ++s) SubStep(ctx, base, sheet).run();
}
