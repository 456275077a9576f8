// The sphere-set contact handler on two bodies of 24 contact spheres each,
// a 4 x 3 x 2 block of spheres per body, the second body turned and moved so
// that about half of the 576 sphere pairs overlap. The host reference runs the
// same formulas on the same bodies held as host-order floats: both world
// sphere sets once, then the double loop over the pairs, and the same
// accumulator update (force and torque sums with the length limit, the point
// sum, the count and the contact bits).
//
// The pair is body_contacts/{ours,host}. Both sides add into their own
// accumulator on every call. The pair skips with an error when one call from
// a cleared accumulator gives different results.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "guest_world.h"

namespace velra::bench {
namespace {

// Guest addresses handed over in call(). put_body derives a body's sphere list from the body's own
// address, and difference() reads the results at fixed offsets from kAcc.
constexpr uint32_t kBodyA = kBufferA, kBodyB = kBufferA + 0x400;
constexpr uint32_t kAcc = kBufferA + 0x800, kParams = kBufferA + 0xA00;
constexpr uint32_t kMaterials = 0x834F0DA8;
constexpr int kSpheres = 24;

struct Sphere {
  float x, y, z, radius;
  int32_t material;
  uint32_t flags;
};
struct Body {
  float position[4], velocity[4], orientation[4], reference[4];
  float force_factor;
  uint32_t index;
  std::array<Sphere, kSpheres> spheres;
};
struct Material {
  float stiffness, damping, torque_factor;
};
constexpr Material kMaterialValues[5] = {{40.0f, 0.5f, 0.25f},
                                         {60.0f, 0.75f, 0.5f},
                                         {80.0f, 1.0f, 0.125f},
                                         {30.0f, 0.25f, 1.0f},
                                         {50.0f, 2.0f, 0.75f}};

// Salt shifts the cycles of radius, material and flag bit so that the two bodies differ, and sets
// the x velocity: 0 for kA, 0.5 for kB.
Body make_body(float x, float y, float z, const std::array<float, 4>& q, uint32_t index,
               uint32_t salt) {
  Body b{};
  const float pos[4] = {x, y, z, 1.0f};
  std::memcpy(b.position, pos, sizeof(pos));
  const float vel[4] = {0.5f * static_cast<float>(salt), -0.25f, 0.125f, 0.0f};
  std::memcpy(b.velocity, vel, sizeof(vel));
  std::memcpy(b.orientation, q.data(), sizeof(b.orientation));
  const float ref[4] = {0.125f, -0.25f, 0.5f, 0.0f};
  std::memcpy(b.reference, ref, sizeof(ref));
  b.force_factor = 1.5f;
  b.index = index;
  for (int n = 0; n < kSpheres; ++n) {
    // n counts along x first, then y, then z, half a unit apart and centred on the body. Sphere 17
    // with salt 0 sits at (-0.25, 0, 0.25) with radius 0.425, material 2 and flag bit 3.
    b.spheres[n] = {0.5f * static_cast<float>(n % 4) - 0.75f,
                    0.5f * static_cast<float>((n / 4) % 3) - 0.5f,
                    0.5f * static_cast<float>(n / 12) - 0.25f,
                    0.3f + 0.0625f * static_cast<float>((n + salt) % 3),
                    static_cast<int32_t>((n + salt) % 5),
                    1u << ((n + salt) % 7)};
  }
  return b;
}

const Body kA = make_body(0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 1.0f}, 1, 0);
// An eighth of a turn about y, moved along x.
const Body kB = make_body(1.25f, 0.25f, 0.125f, {0.0f, 0.38268343f, 0.0f, 0.9238795f}, 3, 1);

// ---- Our side ----

void put_body(uint8_t* b, uint32_t at, const Body& body, uint32_t cls) {
  guest::store_u32(b, at, cls);
  // The spheres are reached through two pointers: this word leads to a small header at +0x100,
  // whose two words hold the address of the sphere array and the sphere count. The spheres lie 32
  // bytes apart, with 24 bytes written for each.
  guest::store_u32(b, at + 4, at + 0x100);
  guest::store_u32(b, at + 0x100, at + 0x110);
  guest::store_u32(b, at + 0x104, kSpheres);
  guest::store_f32(b, at + 16, body.force_factor);
  for (uint32_t l = 0; l < 4; ++l) {
    guest::store_f32(b, at + 32 + 4 * l, body.position[l]);
    guest::store_f32(b, at + 48 + 4 * l, body.velocity[l]);
    guest::store_f32(b, at + 64 + 4 * l, body.orientation[l]);
    guest::store_f32(b, at + 224 + 4 * l, body.reference[l]);
  }
  guest::store_u32(b, at + 244, body.index);
  for (uint32_t n = 0; n < kSpheres; ++n) {
    const uint32_t s = at + 0x110 + 32 * n;
    const Sphere& sp = body.spheres[n];
    guest::store_f32(b, s, sp.x);
    guest::store_f32(b, s + 4, sp.y);
    guest::store_f32(b, s + 8, sp.z);
    guest::store_f32(b, s + 12, sp.radius);
    guest::store_u32(b, s + 16, static_cast<uint32_t>(sp.material));
    guest::store_u32(b, s + 20, sp.flags);
  }
}

// Stores the constants, materials and bodies for the handler. host_handler holds 0.5, 0.0001 and
// 1.0e6 as literals, so a new value has to go into both places.
void put_world(GuestWorld& world) {
  uint8_t* b = world.base;
  guest::store_f32(b, 0x823E9434, 0.0f);
  guest::store_f32(b, 0x82063DE0, 1.0f);
  guest::store_f32(b, 0x823EB93C, 0.0001f);
  guest::store_f32(b, 0x820BD90C, 0.5f);
  guest::store_f64(b, 0x823EB800, 0.0);
  guest::store_f32(b, 0x82289490, 1.0e6f);
  for (uint32_t m = 0; m < 5; ++m) {
    guest::store_f32(b, kMaterials + 40 * m, kMaterialValues[m].stiffness);
    guest::store_f32(b, kMaterials + 40 * m + 4, kMaterialValues[m].damping);
    guest::store_f32(b, kMaterials + 40 * m + 8, kMaterialValues[m].torque_factor);
  }
  put_body(b, kBodyA, kA, 2);
  put_body(b, kBodyB, kB, 1);
  guest::store_f32(b, kParams + 4, 0.5f);
}

// The arguments go in r3 to r6, which the PowerPC calling convention lets a callee overwrite, so
// they are loaded again for each call.
void call(GuestWorld& world) {
  PPCContext& ctx = world.ctx;
  ctx.r3 = kBodyA;
  ctx.r4 = kBodyB;
  ctx.r5 = kAcc;
  ctx.r6 = kParams;
  sub_826527A0(ctx, world.base);
}

// ---- Host reference ----

struct Accumulator {
  float force[4]{}, torque[4]{}, points[4]{};
  uint32_t count = 0, flags = 0, materials = 0, touched = 0, links = 0;
  uint32_t material_touched[5]{};
};

struct Rows {
  float m[4][4];
};
// Turns a unit quaternion into a row-vector rotation with the position as the fourth row. For kB,
// y2 * y is about 0.293 and w * y2 about 0.707, so the body's x axis becomes (0.707, 0, -0.707).
Rows matrix(const Body& b) {
  const float x = b.orientation[0], y = b.orientation[1], z = b.orientation[2];
  const float w = b.orientation[3];
  const float x2 = x + x, y2 = y + y, z2 = z + z;
  return {{{(1.0f - y2 * y) - z2 * z, x * y2 + w * z2, x * z2 - w * y2, 0.0f},
           {x * y2 - w * z2, (1.0f - x2 * x) - z2 * z, y * z2 + w * x2, 0.0f},
           {x * z2 + w * y2, y * z2 - w * x2, (1.0f - x2 * x) - y2 * y, 0.0f},
           {b.position[0], b.position[1], b.position[2], b.position[3]}}};
}
// The brackets fix the order of the float additions. difference() compares exactly, so a regrouped
// sum that rounds another way could fail the check.
void point(const Rows& r, float x, float y, float z, float out[3]) {
  for (int j = 0; j < 3; ++j)
    out[j] = ((x * r.m[0][j] + y * r.m[1][j]) + z * r.m[2][j]) + r.m[3][j];
}
void limit(float v[4], float limit) {
  const float s = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (!(s > limit * limit)) return;
  const float f = 1.0f / std::sqrt(s);
  for (int l = 0; l < 3; ++l) v[l] = v[l] * f;
}

// Moves both sphere sets into world space, tests each sphere of a against each of b, and gathers
// the sums in locals before they reach acc. The roles are not symmetric: a supplies the reference
// point and force factor, b the materials, flags and link index.
void host_handler(const Body& a, const Body& b, Accumulator& acc) {
  const Rows ma = matrix(a), mb = matrix(b);
  float ref[3];
  point(ma, a.reference[0], a.reference[1], a.reference[2], ref);
  const float wr[3] = {a.velocity[0] - b.velocity[0], a.velocity[1] - b.velocity[1],
                       a.velocity[2] - b.velocity[2]};
  struct World {
    float p[3], r;
    int32_t m;
    uint32_t flags;
  };
  World wa[kSpheres], wb[kSpheres];
  for (int n = 0; n < kSpheres; ++n) {
    point(ma, a.spheres[n].x, a.spheres[n].y, a.spheres[n].z, wa[n].p);
    wa[n].r = a.spheres[n].radius;
    point(mb, b.spheres[n].x, b.spheres[n].y, b.spheres[n].z, wb[n].p);
    wb[n].r = b.spheres[n].radius;
    wb[n].m = b.spheres[n].material;
    wb[n].flags = b.spheres[n].flags;
  }
  float F[3] = {}, T[3] = {}, P[4] = {};
  uint32_t c = 0, flags = 0, touched = 0;
  for (const World& pa : wa) {
    for (const World& pb : wb) {
      // Keeps the index inside the five materials, for the table lookup and for the bit set in
      // touched.
      if (pb.m < 0 || pb.m > 4) continue;
      const float d[3] = {pb.p[0] - pa.p[0], pb.p[1] - pa.p[1], pb.p[2] - pa.p[2]};
      const float d2 = (d[0] * d[0] + d[1] * d[1]) + d[2] * d[2];
      const float reach = pa.r + pb.r;
      // Overlap as a difference of squares, which needs no root: a reach of 0.6 at a distance of
      // 0.5 gives 0.36 - 0.25 = 0.11. Spheres that just touch give 0 and are skipped.
      const float e = reach * reach - d2;
      if (!(e > 0.0f)) continue;
      // The contact point is halfway between the centres, and its fourth lane carries the mean
      // radius, so points[3] becomes a sum of radii.
      const float q[4] = {pa.p[0] + 0.5f * d[0], pa.p[1] + 0.5f * d[1], pa.p[2] + 0.5f * d[2],
                          pa.r + 0.5f * (pb.r - pa.r)};
      // The normal runs from b's sphere to the position of body a, not to a's sphere. Closer than
      // 0.0001 the inverse is 0, so the normal vanishes: the pair adds no force or torque but is
      // still counted.
      const float u[3] = {a.position[0] - pb.p[0], a.position[1] - pb.p[1],
                          a.position[2] - pb.p[2]};
      const float length = std::sqrt((u[0] * u[0] + u[1] * u[1]) + u[2] * u[2]);
      const float inverse = length - 0.0001f >= 0.0f ? 1.0f / length : 0.0f;
      const float n[3] = {inverse * u[0], inverse * u[1], inverse * u[2]};
      const float vn = (wr[0] * n[0] + wr[1] * n[1]) + wr[2] * n[2];
      const Material& mat = kMaterialValues[pb.m];
      // vn is negative while a approaches, so damping then adds to the push. With material 1, e =
      // 0.11 and vn = -0.2 this is (6.6 + 0.15) * 1.5 = 10.125. f can turn negative when the
      // bodies part quickly.
      const float f = (mat.stiffness * e - mat.damping * vn) * a.force_factor;
      for (int l = 0; l < 3; ++l) F[l] = F[l] + f * n[l];
      const float r[3] = {q[0] - ref[0], q[1] - ref[1], q[2] - ref[2]};
      T[0] = T[0] + mat.torque_factor * (r[1] * n[2] - r[2] * n[1]);
      T[1] = T[1] + mat.torque_factor * (r[2] * n[0] - r[0] * n[2]);
      T[2] = T[2] + mat.torque_factor * (r[0] * n[1] - r[1] * n[0]);
      for (int l = 0; l < 4; ++l) P[l] = P[l] + q[l];
      ++c;
      flags |= pb.flags;
      touched |= 1u << pb.m;
    }
  }
  acc.flags |= flags;
  for (uint32_t m = 0; m < 5; ++m)
    if ((touched & (1u << m)) != 0) acc.material_touched[m] |= 1;
  acc.materials |= touched;
  acc.touched |= c >= 1 ? 1 : 0;
  // Unlike the other bits, which only build up, the link bit follows the latest call: set with a
  // contact, cleared without one. Index 3 is bit value 8.
  acc.links = c >= 1 ? acc.links | (1u << b.index) : acc.links & ~(1u << b.index);
  // The limit applies to the running total, so the sums must be added first; points and count are
  // not limited.
  for (int l = 0; l < 3; ++l) {
    acc.force[l] = acc.force[l] + F[l];
    acc.torque[l] = acc.torque[l] + T[l];
  }
  limit(acc.force, 1.0e6f);
  limit(acc.torque, 1.0e6f);
  for (int l = 0; l < 4; ++l) acc.points[l] = acc.points[l] + P[l];
  acc.count += c;
}

// ---- Agreement of the two sides ----

const char* difference(const uint8_t* b, const Accumulator& acc) {
  for (uint32_t l = 0; l < 4; ++l) {
    if (guest::load_f32(b, kAcc + 32 + 4 * l) != acc.force[l]) return "the force sum";
    if (guest::load_f32(b, kAcc + 48 + 4 * l) != acc.torque[l]) return "the torque sum";
    if (guest::load_f32(b, kAcc + 112 + 4 * l) != acc.points[l]) return "the point sum";
  }
  // A run without contacts counts as a difference, since equal zeros would prove nothing.
  if (guest::load_u32(b, kAcc + 264) != acc.count || acc.count == 0) return "the contact count";
  if (guest::load_u32(b, kAcc + 260) != acc.flags ||
      guest::load_u32(b, kAcc + 256) != acc.materials ||
      guest::load_u32(b, kAcc + 252) != acc.links || guest::load_u32(b, kAcc + 248) != acc.touched)
    return "the contact bits";
  for (uint32_t m = 0; m < 5; ++m)
    if (guest::load_u32(b, kAcc + 208 + 4 * m) != acc.material_touched[m])
      return "the material bits";
  return nullptr;
}

void BodyContacts_Ours(benchmark::State& state) {
  GuestWorld world;
  put_world(world);
  call(world);
  // put_world stores nothing in the fields compared here, so the check relies on a new GuestWorld
  // holding zeros there, as this accumulator does.
  Accumulator check;
  host_handler(kA, kB, check);
  if (const char* what = difference(world.base, check)) {
    const std::string message = std::string(what) + " differ from the host reference";
    state.SkipWithError(message.c_str());
    return;
  }
  for (auto _ : state) {
    call(world);
    benchmark::ClobberMemory();
  }
}

void BodyContacts_Host(benchmark::State& state) {
  Accumulator acc;
  const Body a = kA, b = kB;
  for (auto _ : state) {
    host_handler(a, b, acc);
    benchmark::DoNotOptimize(acc);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BodyContacts_Ours)->Name("body_contacts/ours");
BENCHMARK(BodyContacts_Host)->Name("body_contacts/host");

}  // namespace velra::bench
