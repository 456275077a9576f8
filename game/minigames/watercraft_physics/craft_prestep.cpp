// The craft pre-step pass, the first step of every cycle of the race physics
// worker. For the four craft records in order, each finished before the next,
// an active record (+1792 non-zero) gets its per-update set-up (body matrix,
// racer state copy, a pending placement applied once), the snapshots of the
// previous update, the stages that build the force, torque, drift, contact and
// mass inputs of the substeps, and last the reset of the accumulators that
// the four substeps then fill again. An inactive record is not touched.
#include "minigames/watercraft_physics/craft_prestep.h"
#include "minigames/watercraft_physics/prestep_stages.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::craft_math;
namespace prestep = velra::game::watercraft::prestep;
using prestep::put;
using prestep::vec;

namespace {

constexpr uint32_t kLaneScale = 0x823EB96C;  // the rotation triple to the L vector
constexpr uint32_t kPassValue = 0x823EC5D0;  // what +1880 starts each update with
constexpr uint32_t kCommandCopy = 1696;      // `CraftCommand` as the hand-over copied it
constexpr uint32_t kContactMinimum = 1136;   // minimum the substeps take of +828
constexpr uint32_t kReactionFlags = 1140;    // nine words, then +1176 and +1180
constexpr uint32_t kContactTotals = 1176;

// Guest scratch of the pass's frame.
constexpr uint32_t kFrameSize = 0x1B0;
constexpr uint32_t kMatrix = 0x80;     // 64 bytes
constexpr uint32_t kPointMass = 0xC0;  // 48 bytes
constexpr uint32_t kSines = 0xF0;      // 16 bytes
constexpr uint32_t kCosines = 0x100;   // 16 bytes
constexpr uint32_t kHit = 0x110;       // the third contact query's hit word

// Set-up: the body matrix, the values kept for the record, the racer state
// copy and the placement a command asked for.
void set_up(PPCContext& ctx, uint8_t* base, prestep::Record& p) {
  ctx.r3 = p.matrix;
  ctx.r4 = p.body;
  sub_826320E0(ctx, base);
  p.m = engine::load_mat4(base, p.matrix);
  CraftPhysics& c = craft(base, p.r);
  p.i = static_cast<uint32_t>(c.index.get());
  p.jr = racer_address(p.i);
  const JetRig& s = craft_state(base, p.r);
  p.sz = unit_sign(base, s.angles.z);
  p.sx = unit_sign(base, s.angles.x);
  p.l = scale(vec(base, p.r + 1936), k(base, kLaneScale));
  for (int n = 0; n < 4; ++n) p.l_abs[n] = std::fabs(p.l[n]);
  const JetRacer& j = prestep::racer_of(base, p);
  p.e = j.steer_angle;
  p.flag2048 = 0;
  c.state_copy = j.state.get();
  CraftCommand& command = guest::at<CraftCommand>(base, p.r + kCommandCopy);
  if (command.place != 0) {
    ctx.r3 = p.i;
    engine::set_vreg(ctx, 1, vec(base, p.r + kCommandCopy + offsetof(CraftCommand, position)));
    engine::set_vreg(ctx, 2, vec(base, p.r + kCommandCopy + offsetof(CraftCommand, rotation)));
    sub_82637C68(ctx, base);
    command.place = 0;
  }
}

// The previous update's values the stages and the substeps compare against.
void snapshots(uint8_t* base, const prestep::Record& p) {
  CraftPhysics& c = craft(base, p.r);
  JetRig& s = craft_state(base, p.r);
  c.previous_vertical_speed = s.vertical_speed.get();
  s.interaction_weight = s.horizontal_speed.get();  // +1860: the previous horizontal speed
  c.parity = static_cast<int32_t>((static_cast<uint32_t>(c.parity.get()) - 1) & 1);
  c.previous_hull_value = s.hull_value.get();
  c.previous_hull_word = s.word_720.get();
  guest::copy_guest(base, p.r + offsetof(CraftPhysics, frame_start_pos),
                    p.body + offsetof(RigidBody, position), 16);
  guest::copy_guest(base, p.r + offsetof(CraftPhysics, prev_velocity),
                    p.r + offsetof(CraftPhysics, state_block) + offsetof(JetRig, velocity), 16);
}

// The accumulators and flags the substeps and the post-step pass fill anew.
void resets(uint8_t* base, const prestep::Record& p) {
  CraftPhysics& c = craft(base, p.r);
  JetRig& s = craft_state(base, p.r);
  guest::store_f32(base, p.r + kContactMinimum, k(base, kZero));
  c.surface_contact = 0;
  s.contact_bits = static_cast<uint32_t>(p.flag2048);
  s.pass_value = k(base, kPassValue);
  s.flags = 0;
  s.interaction_mask = 0;
  s.word_24 = 0;
  s.thrust_penalty = 0;
  s.contact_word = 0;
  s.contact_bits_36 = 0;
  s.contact_bits_40 = 0;
  put(base, p.r + offsetof(CraftPhysics, contact_direction), splat(0.0f));
  put(base, p.r + offsetof(CraftPhysics, sample_sum), splat(0.0f));
  for (uint32_t n = 0; n < 9; ++n) guest::store_u32(base, p.r + kReactionFlags + 4 * n, 0);
  guest::store_u32(base, p.r + kContactTotals, 0);
  c.contact_substeps = 0;
  s.capsized = 0;
  c.impact_direction = -1;
  c.side_code = -1;
}

void step_record(PPCContext& ctx, uint8_t* base, prestep::Record& p) {
  set_up(ctx, base, p);
  snapshots(base, p);
  prestep::drive_and_trim(base, p);
  prestep::drive_torques(base, p);
  // Wall, object and ahead contacts around the craft; a hit ahead sets 2048.
  if (const uint32_t hit = prestep::gather_contacts(ctx, base, p.r, p.k, p.jr, p.m, p.hit))
    p.flag2048 = static_cast<int32_t>(hit);
  prestep::forces(base, p);
  // The body's mass properties with the shifting point mass.
  prestep::load_mass_properties(ctx, base, p.r, p.jr, p.l[0], p.e, p.point_mass);
  guest::copy_guest(base, p.r + offsetof(CraftPhysics, pose_rotation),
                    p.body + offsetof(RigidBody, orientation), 16);
  prestep::lift_and_drift(base, p);
  prestep::frame_spin_and_clip(base, p);
  prestep::heading_oscillators_slopes(ctx, base, p);
  resets(base, p);
}

}  // namespace

// The pre-step pass: no arguments, no result.
PPC_FUNC_IMPL(__imp__sub_826329B0) {
  guest::Frame frame(ctx, base, kFrameSize);
  prestep::Record p{};
  p.matrix = frame.local(kMatrix);
  p.point_mass = frame.local(kPointMass);
  p.sines = frame.local(kSines);
  p.cosines = frame.local(kCosines);
  p.hit = frame.local(kHit);
  const float zero = k(base, kZero);
  p.gravity = {zero, -guest::at<PhysicsParams>(base, kPhysicsParams).gravity.get(), zero, zero};
  const uint32_t first = kCraftArray(base);
  for (uint32_t n = 0; n < kRacerCount; ++n) {
    p.r = first + 2528 * n;
    if (craft_state(base, p.r).present == 0) continue;
    p.k = n;
    p.body = p.r + 2144;
    step_record(ctx, base, p);
  }
}
