// The craft set-up at race start. The race set-up calls it once, after the
// course paths and the racer records: it points the craft array word at the
// four craft records, gives every record its start values and, for each racer
// that takes part, builds the rigid body with its body parameters, collision
// shape and contact lists and the two objects the race events use. Absent
// racers keep a cleared record with the start values only; their list
// descriptors stay zero. Last it links the present crafts with each other.
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kCraftSize = 2528;
// Per-racer lists and descriptors of the body code.
constexpr uint32_t kContactDescriptors = 0x834D7BA0;  // {128-entry list, count}
constexpr uint32_t kContactLists = 0x834CFBA0;        // 128 x 64 bytes per racer
constexpr uint32_t kPairDescriptors = 0x834CF6A0;     // {32-entry list, 32}
constexpr uint32_t kPairLists = 0x834CE670;           // 32 x 32 bytes per racer
constexpr uint32_t kShapeDescriptors = 0x834CF680;    // {6-entry shape list, 6}
constexpr uint32_t kShapeLists = 0x834CF6C0;          // 6 x 32 bytes per racer
constexpr uint32_t kShapeTable = 0x82B5EBF0;          // 6 x vec4
constexpr uint32_t kObjectWords = 0x834CF670;
constexpr uint32_t kBodyParameters = 0x834D7BC0;  // 272 bytes per racer
constexpr uint32_t kSharedParameters = 0x834D8000;
constexpr uint32_t kClassFloats = 0x821CE868;  // 12 bytes per craft class
constexpr uint32_t kContactObjects = 0x83CA2850;
constexpr uint32_t kPairObjects = 0x83CA2C50;

void put_vec(uint8_t* base, uint32_t address, const Vec4& v) {
  engine::store_vec4(base, address, v);
}

// Sines and cosines of the half start angles, then the quaternion of a turn
// about z first, then x, then y.
Vec4 start_orientation(PPCContext& ctx, uint8_t* base, uint32_t sines, uint32_t cosines) {
  const Vec4 angles{k(base, kZero), k(base, 0x823EBF18), k(base, kZero), k(base, kZero)};
  engine::set_vreg(ctx, 1, scale(angles, 0.5f));
  ctx.r3 = sines;
  ctx.r4 = cosines;
  sub_8243FEC0(ctx, base);
  const Vec4 s = engine::load_vec4(base, sines), c = engine::load_vec4(base, cosines);
  return {s[0] * c[1] * c[2] + c[0] * s[1] * s[2], c[0] * s[1] * c[2] - s[0] * c[1] * s[2],
          c[0] * c[1] * s[2] - s[0] * s[1] * c[2], c[0] * c[1] * c[2] + s[0] * s[1] * s[2]};
}

// The body's mass, reference point and inertia into the craft record at `to`.
void snapshot(uint8_t* base, uint32_t body, uint32_t to) {
  guest::copy_guest(base, to, body + offsetof(RigidBody, mass), 4);
  guest::copy_guest(base, to + 16, body + offsetof(RigidBody, reference_point), 16);
  guest::copy_guest(base, to + 32, body + offsetof(RigidBody, inertia), 64);
}

void set_up_body(PPCContext& ctx, uint8_t* base, uint32_t i, uint32_t r) {
  const uint32_t body = r + 2144;
  const uint32_t parameters = kBodyParameters + 272 * i;
  ctx.r3 = parameters;
  ctx.f1 = k(base, 0x82064468);
  ctx.f2 = k(base, 0x821CE85C);
  ctx.f3 = k(base, 0x821CD7D4);
  ctx.f4 = k(base, 0x82200B40);
  sub_826514C0(ctx, base);
  const uint32_t c = racer(base, i).craft_kind;
  const float class_value = k(base, kClassFloats + 12 * c + 4);
  guest::store_f32(base, parameters + 240, k(base, kZero));
  guest::store_f32(base, parameters + 252, k(base, 0x821CD7A4));
  guest::store_f32(base, parameters + 244, class_value);
  guest::store_f32(base, parameters + 256, class_value);

  ctx.r3 = kSharedParameters;
  ctx.f1 = k(base, 0x821CE348);
  ctx.f2 = k(base, 0x82194838);
  ctx.f3 = k(base, 0x8228BBA8);
  ctx.f4 = k(base, kOne);
  ctx.f5 = k(base, 0x821CE4C4);
  sub_826517D0(ctx, base);

  const uint32_t shapes = kShapeLists + 192 * i;
  for (uint32_t n = 0; n < 6; ++n) {
    guest::copy_guest(base, shapes + 32 * n, kShapeTable + 16 * n, 16);
    guest::store_u32(base, shapes + 32 * n + 16, 0);
    guest::store_u32(base, shapes + 32 * n + 20, 1024);
  }
  const uint32_t shape_descriptor = kShapeDescriptors + 8 * i;
  guest::store_u32(base, shape_descriptor, shapes);
  guest::store_u32(base, shape_descriptor + 4, 6);

  ctx.r3 = body;
  ctx.r4 = parameters;
  ctx.f1 = k(base, 0x821CE5FC);
  sub_82651308(ctx, base);
  RigidBody& b = craft_body(base, r);
  b.type = 2;
  b.shapes = shape_descriptor;

  const float zero = k(base, kZero), one = k(base, kOne);
  put_vec(base, body + offsetof(RigidBody, position),
          {zero, zero, static_cast<float>(i) * k(base, 0x821CE6E0), one});
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t sines = frame.local(0x50), cosines = frame.local(0x60);
  const uint32_t shape = frame.local(0x70);
  put_vec(base, body + offsetof(RigidBody, orientation),
          start_orientation(ctx, base, sines, cosines));
  put_vec(base, body + offsetof(RigidBody, reference_point), {zero, zero, zero, one});
  snapshot(base, body, r + offsetof(CraftPhysics, first_mass));

  const float half = k(base, 0x82064494), extent = k(base, 0x8228A5C0);
  put_vec(base, shape, {zero, half, zero, one});
  put_vec(base, shape + 16, {extent, extent, extent, zero});
  guest::store_f32(base, shape + 32, half);
  ctx.r3 = body;
  ctx.r4 = shape;
  ctx.r5 = 1;
  sub_82652510(ctx, base);
  snapshot(base, body, r + offsetof(CraftPhysics, mass));

  const uint32_t contacts = kContactLists + 8192 * i;
  const uint32_t contact_descriptor = kContactDescriptors + 8 * i;
  guest::store_u32(base, contact_descriptor, contacts);
  for (uint32_t n = 0; n < 128; ++n) {
    guest::store_u32(base, contacts + 64 * n + 48, 0);
    guest::store_u32(base, contacts + 64 * n + 52, 0);
  }
  ctx.r3 = kContactObjects + 256 * i;
  ctx.r4 = contact_descriptor;
  sub_82651B08(ctx, base);
  guest::store_u32(base, kObjectWords + 4 * i, guest::r32(ctx.r3));

  const uint32_t pairs = kPairLists + 1024 * i;
  const uint32_t pair_descriptor = kPairDescriptors + 8 * i;
  guest::store_u32(base, pair_descriptor, pairs);
  guest::store_u32(base, pair_descriptor + 4, 32);
  for (uint32_t n = 0; n < 32; ++n) {
    guest::store_u32(base, pairs + 32 * n + 16, 4);
    guest::store_u32(base, pairs + 32 * n + 20, 2048);
  }
  ctx.r3 = kPairObjects + 256 * i;
  ctx.r4 = pair_descriptor;
  sub_82651BD8(ctx, base);
}

}  // namespace

// No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_82632250) {
  sub_82633E38(ctx, base);
  guest::store_u32(base, 0x834CD95C, 0);
  guest::store_u32(base, 0x834CD958, 0);
  kCraftArray(base) = kCraftPhysics;
  for (uint32_t n = 0; n < 8; ++n) {
    guest::store_u32(base, kContactDescriptors + 4 * n, 0);
    guest::store_u32(base, kPairDescriptors + 4 * n, 0);
  }
  for (uint32_t i = 0; i < kRacerCount; ++i) {
    const uint32_t r = kCraftPhysics + kCraftSize * i;
    ctx.r3 = r;
    ctx.r4 = 0;
    ctx.r5 = kCraftSize;
    sub_829F0480(ctx, base);
    CraftPhysics& c = craft(base, r);
    JetRig& s = craft_state(base, r);
    c.index = static_cast<int32_t>(i);
    s.present = static_cast<int32_t>(guest::load_u32(base, kRacerPresent + 4 * i));
    c.state_copy = racer(base, i).state;
    s.water_patch = static_cast<int32_t>(i < 4 ? i : 0);
    c.impact_direction = -1;
    c.side_code = -1;
    c.oscillator_phase_1 = k(base, 0x821E0854);
    c.oscillator_phase_2 = k(base, 0x821E0854);
    c.thrust_scale = k(base, kOne);
    c.torque_scale = k(base, kOne);
    c.anim_id = -1;
    put_vec(base, r + offsetof(CraftPhysics, angle_scale), splat(k(base, kOne)));
    s.interaction_target = -1;
    s.weak_target = -1;
    if (s.present == 0) continue;
    set_up_body(ctx, base, i, r);
  }
  ctx.r3 = 1;
  ctx.r4 = 1;
  sub_82636A08(ctx, base);
}
