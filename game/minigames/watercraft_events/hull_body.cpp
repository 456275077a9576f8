// Hull bodies of the race physics: the shared hull shape, a racer's hull body
// and the mass elements added to it, the two class initialisers, the reset of
// a body's motion state and mass, the 4 x 4 inverse, the quaternion of a
// rotation vector and the body registry the contact pass walks.
#include <cmath>

#include "guest.h"
#include "platform/crt/crt.h"
#include "minigames/watercraft_race/race_records.h"
#include "core/engine/shader_state.h"
#include "minigames/watercraft_events/hull_water.h"
#include "velra_pch.h"

namespace {

using velra::game::watercraft::HullShape;
using velra::game::watercraft::RigidBody;

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kHalf = 0x820BD90C;
constexpr uint32_t kEps = 0x823EB93C;  // also the least total mass a mass element divides by
constexpr uint32_t kAreaFactor = 0x821CE4A4;
constexpr uint32_t kUnitBoxMass = 0x821CE5FC;
constexpr uint32_t kDensity = 0x821CE4C4;

// The shared hull shape and the HullShape words past the face factors.
constexpr uint32_t kSharedHull = 0x834D8000;
constexpr uint32_t kShapeDensity = offsetof(HullShape, density);
constexpr uint32_t kShapeArea = offsetof(HullShape, surface_area);
constexpr uint32_t kBoxAreaTerm = 28;
// MassElement: +0 centre P, +16 full extent E, +32 mass.
constexpr uint32_t kElementExtent = 16, kElementMass = 32;

// The registry header: entry array address, capacity, used count; an entry
// is {body, link mask, done mask}.
constexpr uint32_t kRegistryEntries = 0x82B4857C;
constexpr uint32_t kRegistryCapacity = 0x82B48580;
constexpr uint32_t kRegistryCount = 0x82B48584;
constexpr uint32_t kEntrySize = 12;

constexpr uint32_t kBodySize = 256;
constexpr uint32_t kContactClass = 0, kContactShape = 4, kWaterClass = 8, kWaterShape = 12;
constexpr uint32_t kActiveWord = 240, kRegistryIndex = 244;
// Index of a body the full registry could not take: links and the contact
// pass skip it, where index 0 would make it another body.
constexpr int32_t kNotRegistered = -1;

void put_vec(uint8_t* base, uint32_t at, float x, float y, float z, float w) {
  guest::store_f32(base, at, x);
  guest::store_f32(base, at + 4, y);
  guest::store_f32(base, at + 8, z);
  guest::store_f32(base, at + 12, w);
}

// Clears the body, stores its class and shape for both the contacts and the
// water, resets it with unit mass and the identity matrix and registers it.
void initialise_body(PPCContext& ctx, uint8_t* base, uint32_t body_class) {
  const uint32_t body = guest::r32(ctx.r3), shape = guest::r32(ctx.r4);
  guest::fill_guest(base, body, 0, kBodySize);
  guest::store_u32(base, body + kContactClass, body_class);
  guest::store_u32(base, body + kWaterClass, body_class);
  guest::store_u32(base, body + kContactShape, shape);
  guest::store_u32(base, body + kWaterShape, shape);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t identity = frame.local(0x20);
  for (uint32_t n = 0; n < 16; ++n)
    guest::store_f32(base, identity + 4 * n, n % 5 == 0 ? 1.0f : 0.0f);
  ctx.r3 = body;
  ctx.r5 = identity;
  ctx.f1 = guest::load_f32(base, kOne);
  sub_82651148(ctx, base);
  ctx.r3 = body;
  sub_82652618(ctx, base);
}

}  // namespace

// r3 = the racer's body, r4 = its HullShape (f1 is not read): the hull body
// of the racer. Clears the body, points both shape words at the hull, stores
// the box area term, gives it the mass of the hull's volume at its density
// and the inertia of a solid box of the unit mass, and registers it.
PPC_FUNC_IMPL(__imp__sub_82651308) {
  const uint32_t body = guest::r32(ctx.r3), shape = guest::r32(ctx.r4);
  guest::fill_guest(base, body, 0, kBodySize);
  guest::store_u32(base, body + kContactClass, 0);
  guest::store_u32(base, body + kContactShape, shape);
  guest::store_u32(base, body + kWaterClass, 0);
  guest::store_u32(base, body + kWaterShape, shape);
  const float a = guest::load_f32(base, shape), b = guest::load_f32(base, shape + 4);
  const float c = guest::load_f32(base, shape + 8);
  const float ks = guest::load_f32(base, kAreaFactor);
  float area = (a * c) * ks;
  area = guest::fma(a * b, ks, area);
  area = guest::fma(c * b, ks, area);
  guest::store_f32(base, body + kBoxAreaTerm, area);
  const float mass = (guest::load_f32(base, shape + kShapeDensity) * b) * (a * c);

  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t inertia = frame.local(0x50), from = frame.local(0x90), to = frame.local(0xA0);
  const float half = guest::load_f32(base, kHalf), one = guest::load_f32(base, kOne);
  put_vec(base, from, -(half * a), -(half * b), -(half * c), one);
  put_vec(base, to, half * a, half * b, half * c, one);
  ctx.r3 = inertia;
  ctx.r5 = to;
  ctx.r6 = from;
  ctx.f1 = guest::load_f32(base, kUnitBoxMass);
  sub_826537A0(ctx, base);
  ctx.r3 = body;
  ctx.r5 = inertia;
  ctx.f1 = mass;
  sub_82651148(ctx, base);
  ctx.r3 = body;
  sub_82652618(ctx, base);
}

// No arguments read: builds the shared hull shape at 0x834D8000 from the
// image's fixed prism dimensions, corners and density, its face normals, a
// factor of 1 per face and the prism's surface area.
PPC_FUNC_IMPL(__imp__sub_826517D0) {
  constexpr uint32_t t = kSharedHull;
  const uint32_t dims[4] = {0x821CE348, 0x82194838, 0x8228BBA8, kOne};
  for (uint32_t n = 0; n < 4; ++n)
    guest::store_u32(base, t + 4 * n, guest::load_u32(base, dims[n]));
  guest::store_u32(base, t + kShapeDensity, guest::load_u32(base, kDensity));
  // Image addresses of the x, y and z of each corner.
  constexpr uint32_t kCorner[8][3] = {
      {0x823EBED8, 0x821E3034, 0x821CE398}, {0x821CE37C, 0x821E3034, 0x821CE398},
      {0x823EBED8, 0x821CE4B8, 0x821CE398}, {0x821CE37C, 0x821CE4B8, 0x821CE398},
      {0x823EBED4, 0x821E3034, 0x820BD90C}, {0x821CD678, 0x821E3034, 0x820BD90C},
      {0x823EBED4, 0x821CE4B8, 0x820BD90C}, {0x821CD678, 0x821CE4B8, 0x820BD90C}};
  for (uint32_t k = 0; k < 8; ++k) {
    const uint32_t corner = t + offsetof(HullShape, corners) + 16 * k;
    for (uint32_t l = 0; l < 3; ++l)
      guest::store_u32(base, corner + 4 * l, guest::load_u32(base, kCorner[k][l]));
    guest::store_u32(base, corner + 12, guest::load_u32(base, kOne));
  }
  ctx.r3 = t + offsetof(HullShape, normals);
  ctx.r4 = t + offsetof(HullShape, corners);
  sub_82653700(ctx, base);
  for (uint32_t f = 0; f < 6; ++f)
    guest::store_u32(base, t + offsetof(HullShape, face_drag) + 4 * f, 0x3F800000u);

  const float a = guest::load_f32(base, t), b = guest::load_f32(base, t + 4);
  const float c = guest::load_f32(base, t + 8), d = guest::load_f32(base, t + 12);
  const float half_step = guest::load_f32(base, kHalf) * (b - a);
  const float slant = std::sqrt(guest::fma(d, d, half_step * half_step));
  const float area = guest::fma(guest::load_f32(base, kAreaFactor) * c, slant, (a + b) * (c + d));
  guest::store_f32(base, t + kShapeArea, area);
}

// Inverse of a 4 x 4 matrix: r3 = destination, r4 = source. The scene code's
// general inverse works on a copy passed by value; its determinant is not
// looked at, so a singular source gives whatever that inverse gives.
PPC_FUNC_IMPL(__imp__sub_82650E18) {
  const uint32_t out = guest::r32(ctx.r3), in = guest::r32(ctx.r4);
  const velra::game::engine::Mat4 m = velra::game::engine::load_mat4(base, in);
  guest::Frame frame(ctx, base, 0xF0);
  const uint32_t result = frame.local(0x90), determinant = frame.local(0xD0);
  ctx.r3 = result;
  ctx.r4 = determinant;
  velra::game::engine::pass_matrix(ctx, base, m, 2);
  sub_8241E808(ctx, base);
  guest::copy_guest(base, out, result, 64);
}

// r3 = body, r4 = MassElement {P, E, m}: adds the thin rod of mass m from
// P - E/2 to P + E/2. The centre of mass moves towards P by m / (M + m) (by
// M + m itself while that is not above KW), the rod's inertia about the body
// origin is added with the matrix corner kept at ONE, and the inverse is
// rebuilt. The body's mass +16 stays as it is.
PPC_FUNC_IMPL(__imp__sub_82652510) {
  const uint32_t body = guest::r32(ctx.r3), element = guest::r32(ctx.r4);
  const float m = guest::load_f32(base, element + kElementMass);
  const float sum = guest::load_f32(base, body + offsetof(RigidBody, mass)) + m;
  const float weight = sum > guest::load_f32(base, kEps) ? m / sum : sum;
  const uint32_t centre = body + offsetof(RigidBody, reference_point);
  for (uint32_t l = 0; l < 4; ++l) {
    const float c = guest::load_f32(base, centre + 4 * l);
    const float p = guest::load_f32(base, element + 4 * l);
    guest::store_f32(base, centre + 4 * l, guest::fma(weight, p - c, c));
  }
  guest::store_u32(base, centre + 12, guest::load_u32(base, kOne));

  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t rod = frame.local(0x50), from = frame.local(0x90), to = frame.local(0xA0);
  const float half = guest::load_f32(base, kHalf);
  for (uint32_t l = 0; l < 4; ++l) {
    const float p = guest::load_f32(base, element + 4 * l);
    const float h = half * guest::load_f32(base, element + kElementExtent + 4 * l);
    guest::store_f32(base, from + 4 * l, p - h);
    guest::store_f32(base, to + 4 * l, p + h);
  }
  ctx.r3 = rod;
  ctx.r5 = to;
  ctx.r6 = from;
  ctx.f1 = m;
  sub_826537A0(ctx, base);
  const uint32_t inertia = body + offsetof(RigidBody, inertia);
  for (uint32_t n = 0; n < 16; ++n)
    guest::store_f32(base, inertia + 4 * n,
                     guest::load_f32(base, inertia + 4 * n) + guest::load_f32(base, rod + 4 * n));
  guest::store_u32(base, inertia + 60, guest::load_u32(base, kOne));
  ctx.r3 = body + offsetof(RigidBody, inverse_inertia);
  ctx.r4 = inertia;
  sub_82650E18(ctx, base);
}

// r3 = body, r4 = its HullShape: a body of class 3. Result r3 = its registry
// index (0 when the registry is full).
PPC_FUNC_IMPL(__imp__sub_82651B08) { initialise_body(ctx, base, 3); }
// The same for class 4.
PPC_FUNC_IMPL(__imp__sub_82651BD8) { initialise_body(ctx, base, 4); }

// r3 = body, r5 = 4 x 4 matrix, f1 = mass m: the body at rest at the origin,
// unrotated, with mass m, the matrix at +96 and its inverse at +160.
PPC_FUNC_IMPL(__imp__sub_82651148) {
  const uint32_t body = guest::r32(ctx.r3), matrix = guest::r32(ctx.r5);
  const float mass = static_cast<float>(ctx.f1);
  const float zero = guest::load_f32(base, kZero), one = guest::load_f32(base, kOne);
  put_vec(base, body + offsetof(RigidBody, position), zero, zero, zero, one);
  put_vec(base, body + offsetof(RigidBody, velocity), zero, zero, zero, zero);
  put_vec(base, body + offsetof(RigidBody, spin), zero, zero, zero, zero);
  ctx.r3 = body + offsetof(RigidBody, orientation);
  ctx.r4 = body + offsetof(RigidBody, spin);
  sub_82650ED8(ctx, base);
  guest::store_f32(base, body + offsetof(RigidBody, mass), mass);
  guest::store_f32(base, body + offsetof(RigidBody, inverse_mass), one / mass);
  guest::store_f32(base, body + offsetof(RigidBody, inverse_mass_24), zero);
  guest::store_u32(base, body + kActiveWord, 1);
  put_vec(base, body + offsetof(RigidBody, reference_point), zero, zero, zero, one);
  guest::copy_guest(base, body + offsetof(RigidBody, inertia), matrix, 64);
  ctx.r3 = body + offsetof(RigidBody, inverse_inertia);
  ctx.r4 = body + offsetof(RigidBody, inertia);
  sub_82650E18(ctx, base);
}

// r3 = output quaternion, r4 = rotation vector (x, y, z): the rotation by
// its length L about its direction, (axis * sin(L / 2), cos(L / 2)). A vector
// no longer than EPS has no axis. Result r3 = the output.
PPC_FUNC_IMPL(__imp__sub_82650ED8) {
  const uint32_t out = guest::r32(ctx.r3), v = guest::r32(ctx.r4);
  const float x = guest::load_f32(base, v), y = guest::load_f32(base, v + 4);
  const float z = guest::load_f32(base, v + 8);
  const float length = std::sqrt(x * x + y * y + z * z);
  float axis[3] = {0.0f, 0.0f, 0.0f};
  if (length > guest::load_f32(base, kEps)) {
    const float inverse = guest::load_f32(base, kOne) / length;
    axis[0] = x * inverse;
    axis[1] = y * inverse;
    axis[2] = z * inverse;
  }
  const float h = guest::load_f32(base, kHalf) * length;
  const float s = velra::crt::math_sin(ctx, base, h), c = velra::crt::math_cos(ctx, base, h);
  put_vec(base, out, axis[0] * s, axis[1] * s, axis[2] * s, c);
  ctx.r3 = out;
}

// r3 = body: its registry index. A body already entered keeps its index; a
// new one takes the next entry. A full registry takes no body: it gets the
// index -1 (one it already holds stays) and the result is 0.
PPC_FUNC_IMPL(__imp__sub_82652618) {
  const uint32_t body = guest::r32(ctx.r3);
  const auto capacity = static_cast<int32_t>(guest::load_u32(base, kRegistryCapacity));
  const auto count = static_cast<int32_t>(guest::load_u32(base, kRegistryCount));
  const uint32_t entries = guest::load_u32(base, kRegistryEntries);
  int32_t found = -1;
  for (int32_t i = 0; i < capacity && found < 0; ++i)
    if (guest::load_u32(base, entries + kEntrySize * static_cast<uint32_t>(i)) == body) found = i;
  if (count >= capacity) {
    if (found < 0)
      guest::store_u32(base, body + kRegistryIndex, static_cast<uint32_t>(kNotRegistered));
    ctx.r3 = 0;
    return;
  }
  if (found >= 0) {
    ctx.r3 = static_cast<uint32_t>(found);
    return;
  }
  const uint32_t entry = entries + kEntrySize * static_cast<uint32_t>(count);
  guest::store_u32(base, entry, body);
  guest::store_u32(base, entry + 4, 0);
  guest::store_u32(base, entry + 8, 0);
  guest::store_u32(base, body + kRegistryIndex, static_cast<uint32_t>(count));
  guest::store_u32(base, kRegistryCount, static_cast<uint32_t>(count + 1));
  ctx.r3 = static_cast<uint32_t>(count);
}
