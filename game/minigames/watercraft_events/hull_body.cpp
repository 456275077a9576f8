// Hull bodies of the race physics: the two class initialisers, the reset of a
// body's motion state and mass, the quaternion of a rotation vector and the
// body registry the contact pass walks.
#include "guest.h"
#include "platform/crt/crt.h"
#include "minigames/watercraft_race/race_records.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {

using velra::game::watercraft::RigidBody;

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0, kHalf = 0x820BD90C;
constexpr uint32_t kEps = 0x823EB93C;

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

// Hull body set-up from the craft record (mass from volume and density).
PPC_FUNC_IMPL(__imp__sub_82651308) { velra::game::unbuilt_routine(ctx, base, 0x82651308); }
// Fills the shared hull shape for the fixed prism dimensions.
PPC_FUNC_IMPL(__imp__sub_826517D0) { velra::game::unbuilt_routine(ctx, base, 0x826517D0); }
// Inverse of a 4 x 4 matrix: r3 = destination, r4 = source.
PPC_FUNC_IMPL(__imp__sub_82650E18) { velra::game::unbuilt_routine(ctx, base, 0x82650E18); }
// Adds point masses to a body: r3 = body, r4 = records, r5 = count.
PPC_FUNC_IMPL(__imp__sub_82652510) { velra::game::unbuilt_routine(ctx, base, 0x82652510); }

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
