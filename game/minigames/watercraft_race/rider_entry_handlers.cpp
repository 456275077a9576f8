// Five entry handlers of the rider state machine (idle, turn towards the
// craft, take the seat, get off, ride), reached through the rider update's
// handler table with r3 = the racer's `RiderState` and r4 = the racer k.
// Each asks for a motion on the rider's character and loads the motion list
// afresh; they differ only in what they write, so each is a row of one table
// that one engine runs. A racer index above 3 has no records and is left
// alone.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "minigames/watercraft_race/rider_character.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace rd = velra::game::watercraft::riding;
namespace engine = velra::game::engine;
using engine::Vec4;
using rd::f;

// Turning towards the craft.
constexpr uint32_t kVertical = 0x821CD7A4;  // |y| of a direction counted as vertical
constexpr uint32_t kHalfTurn = 0x82064320;  // P
constexpr uint32_t kLowWrap = 0x823EB8E8;   // M
constexpr uint32_t kTurns = 0x823EB950;     // K: turns per radian
constexpr uint32_t kTurn = 0x821E0854;      // W
constexpr uint32_t kAngleScale = 0x823EB96C;
constexpr uint32_t kLeftBound = 0x821CE7D4;   // T1
constexpr uint32_t kRightBound = 0x82200960;  // T2

// Taking the seat: the scale K and the per-mode values.
constexpr uint32_t kSeatScale = 0x821CE8EC;
constexpr uint32_t kLowSeatHeight = 0x821CE270;
constexpr uint32_t kLowSeatSpeed = 0x82200B40;
constexpr uint32_t kLowSeatLift = 0x8228A5C0;
constexpr uint32_t kSeatOffsetScale = 0x821CE10C;
constexpr uint32_t kSeatLift = 0x8228BAEC;
constexpr uint32_t kDriftForward = 0x823EBF10;  // mode 3's command drift z

// Getting off.
constexpr uint32_t kGetOffMotion = 9242;

constexpr uint32_t kFallTest = 0x82644790;      // advance test of the seat list
constexpr uint32_t kRollBackTest = 0x826447E0;  // advance test of the get-off list

enum class Rates : uint8_t { kKeep, kOneZeroZero, kZero };
enum class Motion : uint8_t { kKeep, kCraft, kCraftIfAny };
enum class Column : uint8_t { kKeep, kTowardsCraft, kRacer };
enum class Extra : uint8_t { kNone, kSeat, kGetOff, kClearVectors };

struct Step {
  int32_t code;
  uint32_t test;
};

struct Handler {
  uint32_t address;
  Rates rates;       // +116, +120, +124 of the character
  Motion motion;     // +52 from `CraftPhysics` +1240
  bool request;      // +56 and +93 set
  int8_t flags;      // +144 and +145 (-1 left alone)
  bool clear_leans;  // +36 and +40 to the rest value
  Column column;     // `RiderState` +140
  Extra extra;
  Step steps[2];
  int32_t step_count;
  bool start;  // the first list entry started, sub_82644820
};

constexpr Handler kHandlers[] = {
    // Idle: the craft's rider motion played from its start.
    {0x82643EC8,
     Rates::kOneZeroZero,
     Motion::kCraft,
     true,
     -1,
     false,
     Column::kKeep,
     Extra::kNone,
     {},
     0,
     false},
    // Turn towards the craft: motion rows 2 then 4 in the column of the
    // direction the character moves, seen from the craft.
    {0x82644090,
     Rates::kKeep,
     Motion::kKeep,
     false,
     -1,
     false,
     Column::kTowardsCraft,
     Extra::kNone,
     {{2, 0}, {4, 0}},
     2,
     true},
    // Take the seat: placed by the seat offset, then a fall until the test.
    {0x82644288,
     Rates::kZero,
     Motion::kCraftIfAny,
     true,
     0,
     false,
     Column::kRacer,
     Extra::kSeat,
     {{-1, kFallTest}},
     1,
     false},
    // Get off: placed at the get-off motion's start, then waits for the roll.
    {0x826445D0,
     Rates::kKeep,
     Motion::kKeep,
     false,
     -1,
     false,
     Column::kKeep,
     Extra::kGetOff,
     {{-1, kRollBackTest}},
     1,
     false},
    // Ride: motion rows 5 then 4 from a rider at rest on the craft.
    {0x826446C8,
     Rates::kKeep,
     Motion::kKeep,
     false,
     1,
     true,
     Column::kKeep,
     Extra::kClearVectors,
     {{5, 0}, {4, 0}},
     2,
     true},
};

// One vector step of the guest: each lane rounded to single, denormals
// flushed.
Vec4 lanes(const Vec4& a, const Vec4& b, float (*op)(float, float)) {
  Vec4 out;
  for (int i = 0; i < 4; ++i) {
    out[i] = guest::flush_denormal(op(guest::flush_denormal(a[i]), guest::flush_denormal(b[i])));
  }
  return out;
}
float add(float a, float b) { return a + b; }
float mul(float a, float b) { return a * b; }
Vec4 splat(float x) { return {x, x, x, x}; }

// The column of the direction the character moves (`CraftPhysics` +1120) as
// seen from the craft's heading: 2, 0 or 6; 0 for a (nearly) vertical one.
int32_t column_towards_craft(PPCContext& ctx, uint8_t* base, uint32_t k) {
  const Vec4 v = race::vec(race::craft(base, race::craft_address(base, k)).contact_direction);
  if (std::fabs(v[1]) >= f(base, kVertical)) return 0;
  ctx.f1 = -v[0];
  ctx.f2 = -v[2];
  sub_829ECD18(ctx, base);
  float alpha = static_cast<float>(ctx.f1) - race::rig(base, k).angles.y;
  const float p = f(base, kHalfTurn);
  bool wrap = true;
  float t = alpha;
  if (alpha >= p) {
    t = alpha + p;
  } else if (alpha <= f(base, kLowWrap)) {
    t = alpha - p;
  } else {
    wrap = false;
  }
  if (wrap) {
    const int32_t n = guest::to_s32(t * f(base, kTurns));
    alpha = alpha - static_cast<float>(n) * f(base, kTurn);
  }
  const float a = alpha * f(base, kAngleScale);
  if (a >= f(base, kLeftBound)) return 2;
  if (a >= f(base, kRightBound)) return 0;
  return 6;
}

// The rider's vectors for the seat: +16 the position relative to the seat,
// +32 the start of the rider's motion, +0 zero; modes 3 and 4 also turn the
// rider (+48) to the craft's heading.
void take_seat(PPCContext& ctx, uint8_t* base, uint32_t k, race::RiderState& r) {
  const race::JetRig& body = race::rig(base, k);
  const Vec4 velocity = race::vec(body.velocity);
  const float yaw = body.angles.y;
  const int32_t mode = race::racer(base, k).respawn_kind;
  Vec4 seat;
  {
    guest::Frame frame(ctx, base, 0x60);
    ctx.r3 = static_cast<uint32_t>(mode);
    ctx.r4 = k;
    ctx.r5 = frame.local(0x50);  // the query's direction code, not used here
    sub_82638098(ctx, base);
    seat = engine::vreg(ctx, 1);
  }
  const float zero = f(base, rd::kZero);
  float a = f(base, kSeatOffsetScale), y = zero, b = zero, g = f(base, kSeatLift);
  switch (mode) {
    case 0:
    case 1:
      a = zero;
      y = f(base, kLowSeatHeight);
      b = f(base, kLowSeatSpeed);
      g = f(base, kLowSeatLift);
      break;
    case 3:
      race::put(race::command(base, k).drift, {zero, zero, f(base, kDriftForward), zero});
      [[fallthrough]];
    case 4:
      a = zero;
      g = zero;
      break;
    default: break;
  }
  const Vec4 scale = splat(f(base, kSeatScale));
  const Vec4 placed =
      lanes(scale, lanes({0.0f, y, 0.0f, 0.0f}, lanes(splat(a), seat, mul), add), mul);
  const Vec4 moving = lanes(scale, lanes(splat(b), velocity, mul), mul);
  race::put(r.offset, {0.0f, 0.0f, 0.0f, 0.0f});
  race::put(r.velocity, lanes(placed, moving, add));
  race::put(r.acceleration, lanes(scale, {zero, -g, zero, zero}, mul));
  r.fall_frames = 0;
  if (mode == 3 || mode == 4) {
    race::put(r.rotation, {0.0f, 0.0f, 0.0f, 0.0f});
    r.rotation.y = yaw;
  }
}

// The character placed where the get-off motion starts, unless the racer
// leaves the craft by a hand-over (modes 3 and 4).
void get_off(PPCContext& ctx, uint8_t* base, uint32_t k, rd::RiderCharacter& c) {
  const int32_t mode = race::racer(base, k).respawn_kind;
  if (mode == 3 || mode == 4) return;
  ctx.r3 = k;
  sub_82638950(ctx, base);
  ctx.r3 = kGetOffMotion;
  ctx.r4 = k;
  ctx.r5 = 0;
  ctx.f1 = f(base, rd::kZero);
  sub_825A4CB8(ctx, base);
  const Vec4 at = engine::vreg(ctx, 1);
  for (int i = 0; i < 3; ++i) c.position[i] = at[i];
}

void run(PPCContext& ctx, uint8_t* base, const Handler& h) {
  const uint32_t address = guest::r32(ctx.r3), k = guest::r32(ctx.r4);
  if (k >= race::kRacerCount) return;
  race::RiderState& r = guest::at<race::RiderState>(base, address);
  rd::RiderCharacter& c = rd::character(base, k);
  const race::CraftPhysics& craft = race::craft(base, race::craft_address(base, k));
  const float zero = f(base, rd::kZero);

  if (h.motion == Motion::kCraft || (h.motion == Motion::kCraftIfAny && craft.anim_id != -1)) {
    c.motion[0] = static_cast<uint16_t>(craft.anim_id.get());
  }
  if (h.rates != Rates::kKeep) {
    c.rate[0] = h.rates == Rates::kOneZeroZero ? f(base, rd::kOne) : zero;
    c.rate[1] = zero;
    c.blend = zero;
  }
  if (h.flags >= 0) {
    c.handler_flags[0] = static_cast<uint8_t>(h.flags);
    c.handler_flags[1] = static_cast<uint8_t>(h.flags);
  }
  if (h.clear_leans) {
    c.pitch_lean = zero;
    c.roll_lean = zero;
  }
  if (h.request) {
    c.request[0] = 1;
    c.requested = 1;
  }
  if (h.column == Column::kRacer) r.motion_column = race::racer(base, k).state_param;
  if (h.column == Column::kTowardsCraft) r.motion_column = column_towards_craft(ctx, base, k);

  switch (h.extra) {
    case Extra::kSeat: take_seat(ctx, base, k, r); break;
    case Extra::kClearVectors: guest::fill_guest(base, address, 0, 48); break;
    default: break;
  }
  rd::clear_list(r);
  for (int32_t n = 0; n < h.step_count; ++n) {
    r.list_motion[n] = h.steps[n].code;
    r.list_test[n] = h.steps[n].test;
  }
  r.list_count = h.step_count;
  if (h.extra == Extra::kGetOff) get_off(ctx, base, k, c);

  if (h.start) {
    ctx.r3 = address;
    ctx.r4 = k;
    ctx.r5 = 1;
    if (h.extra == Extra::kClearVectors)
      ctx.r6 = address + offsetof(race::RiderState, acceleration);
    sub_82644820(ctx, base);
  }
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82643EC8) { run(ctx, base, kHandlers[0]); }
PPC_FUNC_IMPL(__imp__sub_82644090) { run(ctx, base, kHandlers[1]); }
PPC_FUNC_IMPL(__imp__sub_82644288) { run(ctx, base, kHandlers[2]); }
PPC_FUNC_IMPL(__imp__sub_826445D0) { run(ctx, base, kHandlers[3]); }
PPC_FUNC_IMPL(__imp__sub_826446C8) { run(ctx, base, kHandlers[4]); }
