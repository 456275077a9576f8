// The contacts between the race's rigid bodies: the pass that runs, for one
// body, the contact handler of every body linked with it and condenses what
// the handlers added, and the handler of two bodies that carry contact
// spheres (a penalty force for every overlapping pair of spheres).
//
// The registry's link and done masks have a bit per registered body and the
// link table 16 rows of 16, so only registry entries 0 to 15 (and no more
// than the registry holds) take part; a body with another index is handled
// as one without links.
#include <cmath>

#include "minigames/watercraft_events/body_contacts.h"
#include "minigames/watercraft_events/rigid_body_math.h"
#include "velra_pch.h"

namespace {

namespace wc = velra::game::watercraft;

// `BodyRegistry`: the address of its 12-byte entries {body, link mask, done
// mask} and the number of entries it has room for.
constexpr uint32_t kRegistryEntries = 0x82B4857C;
constexpr uint32_t kRegistryCapacity = 0x82B48580;
constexpr uint32_t kEntrySize = 12, kLinkMask = 4, kDoneMask = 8;

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kEps = 0x823EB93C;
constexpr uint32_t kPointShare = 0x820BD90C;    // where between the centres the point lies
constexpr uint32_t kNoInverse = 0x823EB800;     // f64: the normal's factor at no distance
constexpr uint32_t kContactLimit = 0x82289490;  // longest force and torque sum
constexpr uint32_t kSphereClassOff = 4;         // a first body of this class has no spheres

uint32_t u32(const uint8_t* base, uint32_t a) { return guest::load_u32(base, a); }
int32_t s32(const uint8_t* base, uint32_t a) { return static_cast<int32_t>(u32(base, a)); }
float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

struct V3 {
  float x, y, z;
};
struct V4 {
  float x, y, z, w;
};

V4 load4(const uint8_t* base, uint32_t a) {
  return {f32(base, a), f32(base, a + 4), f32(base, a + 8), f32(base, a + 12)};
}
void store4(uint8_t* base, uint32_t a, const V4& v) {
  guest::store_f32(base, a, v.x);
  guest::store_f32(base, a + 4, v.y);
  guest::store_f32(base, a + 8, v.z);
  guest::store_f32(base, a + 12, v.w);
}
V4 add4(const V4& a, const V4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
V4 scale4(const V4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

// The registry entries that take part: no more than it holds, no more than
// the masks and the link table have room for.
int32_t usable_entries(const uint8_t* base) {
  return std::clamp(s32(base, kRegistryCapacity), 0, wc::kBodyLinkRows);
}

// The world matrix of a body (rows 0-2 rotation, row 3 position).
struct Rows {
  float m[4][4];
  // m . p with p's w one: row 0 term first, then row 3.
  V3 point(float x, float y, float z) const {
    return {((x * m[0][0] + y * m[1][0]) + z * m[2][0]) + m[3][0],
            ((x * m[0][1] + y * m[1][1]) + z * m[2][1]) + m[3][1],
            ((x * m[0][2] + y * m[1][2]) + z * m[2][2]) + m[3][2]};
  }
};
Rows body_matrix(PPCContext& ctx, uint8_t* base, uint32_t body, uint32_t out) {
  ctx.r3 = out;
  ctx.r4 = body;
  sub_826320E0(ctx, base);
  Rows r;
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t j = 0; j < 4; ++j) r.m[i][j] = f32(base, out + 16 * i + 4 * j);
  return r;
}

// A sphere in world space: its centre, with the radius in w as the handler
// carries it, its material and flag word.
struct WorldSphere {
  float x, y, z, radius;
  uint32_t material, flags;
};
WorldSphere world_sphere(const uint8_t* base, const Rows& m, uint32_t s) {
  const V3 p = m.point(f32(base, s), f32(base, s + 4), f32(base, s + 8));
  return {p.x, p.y, p.z, f32(base, s + 12), u32(base, s + 16), u32(base, s + 20)};
}

}  // namespace

// Contact pass: r3 = body A, r4 = its ContactAccumulator, r5 = its
// ContactStepParams. Runs the contact handler of the two bodies' classes for
// every body linked with A (each linked pair in each of its bodies' passes)
// and condenses the accumulator: total force and torque, unit normals, the
// mean contact point.
PPC_FUNC_IMPL(__imp__sub_82651CA8) {
  const uint32_t a = guest::r32(ctx.r3), acc = guest::r32(ctx.r4);
  const uint32_t params = guest::r32(ctx.r5);
  guest::fill_guest(base, acc, 0, sizeof(wc::ContactAccumulator));

  const uint32_t entries = u32(base, kRegistryEntries);
  const int32_t usable = usable_entries(base);
  for (int32_t j = 0; j < usable; ++j) {
    const int32_t i = s32(base, a + wc::kBodyRegistryIndex);
    if (i < 0 || i >= usable || j == i) continue;
    const uint32_t entry_i = entries + kEntrySize * static_cast<uint32_t>(i);
    const uint32_t entry_j = entries + kEntrySize * static_cast<uint32_t>(j);
    const uint32_t bit_j = 1u << j;
    if ((u32(base, entry_i + kLinkMask) & bit_j) == 0) continue;
    if ((u32(base, entry_i + kDoneMask) & bit_j) != 0) continue;
    const uint32_t b = u32(base, entry_j);
    if (b == 0 || b == a) continue;
    // A second body of a negative class has no column of the table.
    const int32_t b_class = s32(base, b + wc::kBodyContactClass);
    if (b_class < 0) continue;
    const uint32_t row = u32(base, a + wc::kBodyContactClass) % 3;
    const uint32_t handler = u32(base, wc::kContactHandlers + wc::kContactHandlerRow * row +
                                           4 * static_cast<uint32_t>(b_class % 5));
    if (handler == 0) continue;
    guest::store_u32(
        base, params + offsetof(wc::ContactStepParams, link),
        u32(base, wc::kBodyLinkTable + 4 * static_cast<uint32_t>(wc::kBodyLinkRows * i + j)));
    ctx.r3 = a;
    ctx.r4 = b;
    ctx.r5 = acc;
    ctx.r6 = params;
    guest::call_indirect(ctx, base, handler);
    guest::store_u32(base, entry_i + kDoneMask, u32(base, entry_i + kDoneMask) | (1u << i));
    guest::store_u32(base, entry_j + kDoneMask, u32(base, entry_j + kDoneMask) | bit_j);
  }

  using A = wc::ContactAccumulator;
  store4(
      base, acc + offsetof(A, total_torque),
      add4(load4(base, acc + offsetof(A, torque)), load4(base, acc + offsetof(A, second_torque))));
  store4(base, acc + offsetof(A, total_force),
         add4(load4(base, acc + offsetof(A, force)), load4(base, acc + offsetof(A, second_force))));
  const float zero = f32(base, kZero), one = f32(base, kOne), eps = f32(base, kEps);
  for (uint32_t n = 0; n < 5; ++n) {
    const uint32_t at = acc + offsetof(A, normals) + 16 * n;
    V4 v = load4(base, at);
    const float squared = (v.x * v.x + v.y * v.y) + v.z * v.z;
    if (squared > eps) v = scale4(v, one / std::sqrt(squared));
    v.w = zero;
    store4(base, at, v);
  }
  const int32_t count = s32(base, acc + offsetof(A, point_count));
  if (count >= 2) {
    const uint32_t at = acc + offsetof(A, point_sum);
    store4(base, at, scale4(load4(base, at), one / static_cast<float>(count)));
  }
}

// Sphere-set contact handler: r3 = body A, r4 = body B, r5 = A's
// ContactAccumulator, r6 = A's ContactStepParams. A penalty contact for every
// sphere of A against every sphere of B that overlaps it, added into A's
// accumulator: the force along the direction from B's sphere to A's centre,
// its torque about A's reference point, the contact point halfway (by the
// image's share) between the centres. A sphere of B with a material outside
// the five is skipped.
PPC_FUNC_IMPL(__imp__sub_826527A0) {
  const uint32_t a = guest::r32(ctx.r3), b = guest::r32(ctx.r4);
  const uint32_t acc = guest::r32(ctx.r5), params = guest::r32(ctx.r6);
  const float zero = f32(base, kZero);
  if (u32(base, a + wc::kBodyContactClass) == kSphereClassOff) return;
  if (!(f32(base, params + offsetof(wc::ContactStepParams, step)) > zero)) return;

  guest::Frame frame(ctx, base, 0xD0);
  const Rows ma = body_matrix(ctx, base, a, frame.local(0x50));
  const Rows mb = body_matrix(ctx, base, b, frame.local(0x90));
  const float one = f32(base, kOne), eps = f32(base, kEps);
  const float share = f32(base, kPointShare);
  const auto no_inverse = static_cast<float>(guest::load_f64(base, kNoInverse));
  const V3 ref = ma.point(f32(base, a + wc::kBodyReference), f32(base, a + wc::kBodyReference + 4),
                          f32(base, a + wc::kBodyReference + 8));
  const V3 a_pos{f32(base, a + wc::kBodyPosition), f32(base, a + wc::kBodyPosition + 4),
                 f32(base, a + wc::kBodyPosition + 8)};
  const V3 w_rel{f32(base, a + wc::kBodyVelocity) - f32(base, b + wc::kBodyVelocity),
                 f32(base, a + wc::kBodyVelocity + 4) - f32(base, b + wc::kBodyVelocity + 4),
                 f32(base, a + wc::kBodyVelocity + 8) - f32(base, b + wc::kBodyVelocity + 8)};
  const float force_factor = f32(base, a + wc::kBodyForceFactor);
  struct Material {
    float stiffness, damping, torque_factor;
  } materials[wc::kContactMaterialCount];
  for (uint32_t m = 0; m < wc::kContactMaterialCount; ++m) {
    const uint32_t at = wc::kContactMaterials + sizeof(wc::ContactMaterial) * m;
    materials[m] = {f32(base, at), f32(base, at + 4), f32(base, at + 8)};
  }

  const uint32_t list_a = u32(base, a + wc::kBodySpheres);
  const uint32_t list_b = u32(base, b + wc::kBodySpheres);
  const uint32_t spheres_a = u32(base, list_a), spheres_b = u32(base, list_b);
  const int32_t count_a = s32(base, list_a + 4), count_b = s32(base, list_b + 4);
  // B's spheres in world space once, for the usual sphere counts.
  constexpr int32_t kHeld = 64;
  WorldSphere held[kHeld];
  const bool hold = count_b <= kHeld;
  if (hold)
    for (int32_t s = 0; s < count_b; ++s)
      held[s] = world_sphere(base, mb, spheres_b + sizeof(wc::ContactSphere) * s);

  V4 F{0, 0, 0, 0}, T{0, 0, 0, 0}, P{0, 0, 0, 0};
  int32_t c = 0;
  uint32_t flags = 0, touched = 0;
  for (int32_t i = 0; i < count_a; ++i) {
    const WorldSphere pa = world_sphere(base, ma, spheres_a + sizeof(wc::ContactSphere) * i);
    for (int32_t j = 0; j < count_b; ++j) {
      const WorldSphere pb =
          hold ? held[j] : world_sphere(base, mb, spheres_b + sizeof(wc::ContactSphere) * j);
      if (pb.material >= wc::kContactMaterialCount) continue;
      const float dx = pb.x - pa.x, dy = pb.y - pa.y, dz = pb.z - pa.z;
      const float d2 = (dx * dx + dy * dy) + dz * dz;
      const float reach = pa.radius + pb.radius;
      const float e = reach * reach - d2;
      if (!(e > zero)) continue;
      const V4 q{pa.x + share * dx, pa.y + share * dy, pa.z + share * dz,
                 pa.radius + share * (pb.radius - pa.radius)};
      const float ux = a_pos.x - pb.x, uy = a_pos.y - pb.y, uz = a_pos.z - pb.z;
      const float length = std::sqrt((ux * ux + uy * uy) + uz * uz);
      const float inverse = length - eps >= 0.0f ? one / length : no_inverse;
      const float nx = inverse * ux, ny = inverse * uy, nz = inverse * uz;
      const float vn = (w_rel.x * nx + w_rel.y * ny) + w_rel.z * nz;
      const Material& mat = materials[pb.material];
      const float f = (mat.stiffness * e - mat.damping * vn) * force_factor;
      F = {F.x + f * nx, F.y + f * ny, F.z + f * nz, F.w};
      const float rx = q.x - ref.x, ry = q.y - ref.y, rz = q.z - ref.z;
      T = {T.x + mat.torque_factor * (ry * nz - rz * ny),
           T.y + mat.torque_factor * (rz * nx - rx * nz),
           T.z + mat.torque_factor * (rx * ny - ry * nx), T.w};
      P = add4(P, q);
      ++c;
      flags |= pb.flags;
      touched |= 1u << pb.material;
    }
  }

  using A = wc::ContactAccumulator;
  F.w = zero;
  T.w = zero;
  const auto put_or = [&](uint32_t at, uint32_t bits) {
    if (bits != 0) guest::store_u32(base, at, u32(base, at) | bits);
  };
  put_or(acc + offsetof(A, sphere_flags), flags);
  for (uint32_t m = 0; m < wc::kContactMaterialCount; ++m)
    if ((touched & (1u << m)) != 0) put_or(acc + offsetof(A, material_touched) + 4 * m, 1);
  put_or(acc + offsetof(A, materials), touched);
  put_or(acc + offsetof(A, touched), c >= 1 ? 1 : 0);
  const int32_t link_bit = s32(base, b + wc::kBodyRegistryIndex);
  if (link_bit >= 0 && link_bit < 32) {
    const uint32_t at = acc + offsetof(A, linked_touches);
    const uint32_t bit = 1u << link_bit;
    guest::store_u32(base, at, c >= 1 ? (u32(base, at) | bit) : (u32(base, at) & ~bit));
  }
  store4(base, acc + offsetof(A, force), add4(load4(base, acc + offsetof(A, force)), F));
  store4(base, acc + offsetof(A, torque), add4(load4(base, acc + offsetof(A, torque)), T));
  const float limit = f32(base, kContactLimit);
  wc::limit_in_place(ctx, base, acc + offsetof(A, force), limit);
  wc::limit_in_place(ctx, base, acc + offsetof(A, torque), limit);
  store4(base, acc + offsetof(A, point_sum), add4(load4(base, acc + offsetof(A, point_sum)), P));
  guest::store_u32(base, acc + offsetof(A, point_count),
                   u32(base, acc + offsetof(A, point_count)) + static_cast<uint32_t>(c));
}

namespace {

namespace bm = velra::game::watercraft::rigid_math;

constexpr uint32_t kLimitA = 0x823EB8BC;  // squared length limit of friction, damping, torque
constexpr uint32_t kLimitB = 0x823EBEBC;  // squared length limit of the normal force
constexpr uint32_t kBodyMass = 16, kBodySpin = 80;

// 1 / sqrt(x) refined by y - y (x/2 y^2 - 1/2), fused as the vector unit does.
float contact_rsqrt(float x) {
  const float y = bm::f(1.0f / std::sqrt(x));
  const float t = bm::f(guest::fma(bm::f(0.5f * x), bm::f(y * y), -0.5f));
  return bm::f(guest::fma(-y, t, y));
}
bm::Vec4 contact_unit(const bm::Vec4& v) {
  const float s = bm::dot3(v, v);
  return s == 0.0f ? bm::Vec4{0.0f, 0.0f, 0.0f, 0.0f} : bm::scale(v, contact_rsqrt(s));
}
float contact_length(const bm::Vec4& v) {
  const float s = bm::dot3(v, v);
  return s == 0.0f ? 0.0f : bm::f(s * contact_rsqrt(s));
}

// The accumulator vector at `at` plus `v`, its x, y, z brought back to the
// length ONE when their squared length is above `limit`, and w zero.
void add_clamped(uint8_t* base, uint32_t at, const bm::Vec4& v, float limit) {
  bm::Vec4 sum = bm::add(bm::load(base, at), v);
  const float squared = bm::dot3(sum, sum);
  if (squared > limit) {
    const float s = f32(base, kOne) / std::sqrt(squared);
    sum = {bm::f(sum[0] * s), bm::f(sum[1] * s), bm::f(sum[2] * s), sum[3]};
  }
  sum[3] = f32(base, kZero);
  bm::store(base, at, sum);
}

}  // namespace

// Sphere set against a triangle mesh: r3 = the body with a sphere set, r4 =
// the collision object with a triangle list, r5 = the body's
// ContactAccumulator, r6 = its ContactStepParams (radius scale, anchor
// factor, the pair's StickState at +16). Every sphere (turned with the body,
// not moved) that reaches into a triangle by more than EPS gives a spring-
// damper normal force, a torque, stick and kinetic friction and spin damping
// by the triangle's material; the pair sticks or slides by the friction
// limit. A triangle of a category outside 0..4 has no material and is passed
// over.
PPC_FUNC_IMPL(__imp__sub_82652C38) {
  using bm::Vec4;
  using A = wc::ContactAccumulator;
  const uint32_t body = guest::r32(ctx.r3), object = guest::r32(ctx.r4);
  const uint32_t acc = guest::r32(ctx.r5), params = guest::r32(ctx.r6);
  const uint32_t stick = u32(base, params + offsetof(wc::ContactStepParams, link));
  const float zero = f32(base, kZero), eps = f32(base, kEps);

  guest::Frame frame(ctx, base, 0x90);
  const bm::Mat4 m = bm::rotation_of(ctx, base, body, frame.local(0x50));
  const Vec4 centre = bm::turn_point(m, bm::load(base, body + wc::kBodyReference));
  const Vec4 velocity = bm::load(base, body + wc::kBodyVelocity);
  const Vec4 spin = bm::load(base, body + kBodySpin);
  const float mass = f32(base, body + kBodyMass);
  const float radius_scale = f32(base, params + offsetof(wc::ContactStepParams, factor));

  const Vec4 none{0.0f, 0.0f, 0.0f, 0.0f};
  Vec4 normal_force = none, torque = none, kinetic = none, sticking = none, damping = none;
  Vec4 depth_normals = none, limit_normals = none;
  int32_t contacts = 0;
  float friction_sum = zero;
  Vec4 anchor = bm::load(base, stick + offsetof(wc::StickState, anchor));
  const bool was_sliding = u32(base, stick + offsetof(wc::StickState, sliding)) != 0;

  const uint32_t spheres = u32(base, body + wc::kBodySpheres);
  const uint32_t triangles = u32(base, object + wc::kBodySpheres);
  const uint32_t triangle_array = u32(base, triangles);
  const int32_t triangle_count = s32(base, triangles + 4);
  for (int32_t i = 0; i < s32(base, spheres + 4); ++i) {
    const uint32_t sphere =
        u32(base, spheres) + sizeof(wc::ContactSphere) * static_cast<uint32_t>(i);
    const Vec4 s = bm::turn_point(m, bm::load(base, sphere));
    const float r = bm::f(f32(base, sphere + 12) * radius_scale);
    const float reach = bm::f(r * r);
    for (int32_t t = 0; t < triangle_count; ++t) {
      const uint32_t tri = triangle_array + sizeof(wc::ContactTriangle) * static_cast<uint32_t>(t);
      const int32_t category = s32(base, tri + offsetof(wc::ContactTriangle, category));
      if (category < 0 || category >= wc::kTriangleCategories) continue;
      const Vec4 a = bm::load(base, tri), b = bm::load(base, tri + 16),
                 c = bm::load(base, tri + 32);
      velra::game::engine::set_vreg(ctx, 1, s);
      velra::game::engine::set_vreg(ctx, 2, a);
      velra::game::engine::set_vreg(ctx, 3, b);
      velra::game::engine::set_vreg(ctx, 4, c);
      sub_8274A018(ctx, base);
      const Vec4 p = velra::game::engine::vreg(ctx, 1);
      const Vec4 gap = bm::sub(p, s);
      const float overlap = bm::f(reach - bm::dot3(gap, gap));
      if (!(overlap > eps)) continue;

      const uint32_t cat = static_cast<uint32_t>(category);
      const uint32_t mat = wc::kContactMaterials + sizeof(wc::TriangleMaterial) * cat;
      const auto term = [&](size_t offset) {
        return f32(base, mat + static_cast<uint32_t>(offset));
      };
      using TM = wc::TriangleMaterial;
      const float h = bm::f(std::sqrt(overlap));
      const Vec4 n = contact_unit(bm::cross3(bm::sub(b, a), bm::sub(c, a), zero));

      const uint32_t slot = acc + offsetof(A, normals) + 16 * cat;
      bm::store(base, slot, bm::add(bm::load(base, slot), n));
      const auto set_bits = [&](uint32_t at, uint32_t bits) {
        guest::store_u32(base, at, u32(base, at) | bits);
      };
      set_bits(acc + offsetof(A, material_touched) + 4 * cat, 1);
      set_bits(acc + offsetof(A, touched), 1);
      set_bits(acc + offsetof(A, materials), 1u << cat);
      set_bits(acc + offsetof(A, sphere_flags),
               u32(base, tri + offsetof(wc::ContactTriangle, flags)));
      limit_normals = bm::madd(limit_normals, h, n);
      depth_normals = bm::madd(depth_normals, h, n);

      const float vn = bm::dot3(velocity, n);
      const uint32_t least = acc + offsetof(A, least_normal_speed) + 4 * cat;
      if (bm::f(f32(base, least) - vn) >= 0.0f) guest::store_f32(base, least, vn);
      const float push = bm::f(guest::fma(-term(offsetof(TM, damping)), vn,
                                          bm::f(bm::f(term(offsetof(TM, stiffness)) * h) * mass)));
      normal_force = bm::madd(normal_force, push, n);

      const float tilt = term(offsetof(TM, tilt_gain));
      const Vec4 gains{tilt, term(offsetof(TM, yaw_gain)), tilt, zero};
      torque = bm::add(torque, bm::mul(gains, bm::cross3(bm::sub(p, centre), n, zero)));

      const Vec4 tangent = bm::sub(velocity, bm::mul(n, bm::mul(n, velocity)));
      sticking = bm::madd(sticking, -term(offsetof(TM, tangent_damping)), tangent);
      sticking = bm::madd(sticking, -term(offsetof(TM, stick_spring)), anchor);
      const float slip = contact_length(tangent);
      if (!(slip < eps)) {
        const float depth = contact_length(bm::scale(n, h));
        kinetic = bm::madd(kinetic, -bm::f(bm::f(term(offsetof(TM, kinetic_gain)) * depth) / slip),
                           tangent);
      }
      damping = bm::madd(damping, -term(offsetof(TM, spin_damping)), spin);
      friction_sum = bm::f(friction_sum + term(offsetof(TM, friction)));
      ++contacts;
    }
  }

  guest::store_u32(base, acc + offsetof(A, point_count),
                   u32(base, acc + offsetof(A, point_count)) + static_cast<uint32_t>(contacts));
  bool sliding = false;
  Vec4 friction = sticking;
  if (contacts == 0) {
    anchor = none;
  } else {
    const float mu = bm::f(friction_sum / static_cast<float>(contacts));
    const float limit = bm::f(bm::f(mu * mu) * bm::dot3(limit_normals, limit_normals));
    if (!was_sliding) {
      sliding = bm::dot3(sticking, sticking) > limit;
      anchor =
          bm::madd(anchor, f32(base, params + offsetof(wc::ContactStepParams, step)), velocity);
    } else {
      sliding = !(bm::dot3(kinetic, kinetic) > bm::dot3(sticking, sticking));
      anchor = none;
    }
    friction = sliding ? kinetic : sticking;
  }
  guest::store_u32(base, stick + offsetof(wc::StickState, sliding), sliding ? 1 : 0);
  bm::store(base, stick + offsetof(wc::StickState, anchor), anchor);

  const uint32_t bit = 1u << (u32(base, object + wc::kBodyRegistryIndex) & 31);
  const uint32_t touches = acc + offsetof(A, linked_touches);
  guest::store_u32(base, touches, (u32(base, touches) & ~bit) | (contacts > 0 ? bit : 0));

  const float limit_a = f32(base, kLimitA), limit_b = f32(base, kLimitB);
  add_clamped(base, acc + offsetof(A, second_force), friction, limit_a);
  add_clamped(base, acc + offsetof(A, second_torque), damping, limit_a);
  add_clamped(base, acc + offsetof(A, force), normal_force, limit_b);
  add_clamped(base, acc + offsetof(A, torque), torque, limit_a);
  bm::store(base, acc + offsetof(A, other),
            bm::add(bm::load(base, acc + offsetof(A, other)), depth_normals));
}
