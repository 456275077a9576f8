// The rider update of the race loop: once per pass it keeps the character
// riding each craft in step with it. For every racer that takes part it
// follows the motion state (calling the rider state handler of a new state),
// walks the motion list the handlers filled, leans and turns the rider with
// the craft, moves the rider's offset in the fall states, places the
// character on the craft, runs the pose routines of the state and samples
// the current motion, and bobs the rider on a small vertical spring.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "minigames/watercraft_race/rider_character.h"
#include "minigames/watercraft_race/update_ticks.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace rd = velra::game::watercraft::riding;
namespace engine = velra::game::engine;
using engine::Vec4;
using rd::d;
using rd::f;

constexpr uint32_t kReplayByte = 0x833B4C68;    // 1: the rider update rests
constexpr uint32_t kHandlerTable = 0x82B49220;  // 14 rider state handlers
constexpr uint32_t kHandlerCount = 14;
constexpr uint32_t kCapsizedHandler = 12;  // state 13 on a capsized craft

constexpr uint32_t kPitchScale = 0x821CE4BC;  // Kpitch
constexpr uint32_t kRollScale = 0x823EC46C;   // Kroll
constexpr uint32_t kPitchDead = 0x821CE7D4;   // Tpitch
constexpr uint32_t kRollDead = 0x821E2790;    // Troll
constexpr uint32_t kAngleScale = 0x823EB96C;  // S
constexpr uint32_t kSmooth = 0x8228A5C0;
constexpr uint32_t kDrag = 0x8228A57C;
constexpr uint32_t kYawOffset = 0x8228B9A4;
constexpr uint32_t kAngleUnits = 0x823EB94C;
constexpr uint32_t kTimeScale = 0x823EB960;
constexpr uint32_t kDelayScale = 0x82064494;  // U6
constexpr uint32_t kBobDead = 0x821CE1F8;
constexpr uint32_t kBobScale = 0x823EC470;
constexpr uint32_t kBobForce = 0x821CE200;
constexpr uint32_t kBobDown = 0x8228B9B0;
constexpr uint32_t kBobStep = 0x823EC120;      // dt
constexpr uint32_t kSpring = 0x821CB088;       // K1
constexpr uint32_t kDamping = 0x821CE558;      // K2
constexpr uint32_t kHeightDecay = 0x821CD6D4;  // D1
constexpr uint32_t kSpeedDecay = 0x821CE554;   // D2
constexpr uint32_t kHeightMin = 0x821CE204;
constexpr uint32_t kHeightMinValue = 0x823EC478;  // double
constexpr uint32_t kHeightMax = 0x821CE4B8;
constexpr uint32_t kHeightMaxValue = 0x823EBB10;  // double
constexpr uint32_t kBobSteps = 4;
constexpr int32_t kListSize = 5;

bool own_motion(int32_t s) { return s >= 5 && s <= 8; }

using race::put;
Vec4 get(const race::RaceVec4& v) { return race::vec(v); }
// a + (b - a) * t, lane by lane, each vector step flushed as the guest's.
Vec4 towards(const Vec4& a, const Vec4& b, float t) {
  const auto fl = guest::flush_denormal;
  Vec4 out;
  for (int i = 0; i < 4; ++i) out[i] = fl(a[i] + fl(fl(b[i] - a[i]) * t));
  return out;
}
Vec4 plus(const Vec4& a, const Vec4& b) {
  Vec4 out;
  for (int i = 0; i < 4; ++i) out[i] = guest::flush_denormal(a[i] + b[i]);
  return out;
}

void call_handler(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t rider, uint32_t k) {
  ctx.r3 = rider;
  ctx.r4 = k;
  guest::call_indirect(ctx, base, guest::load_u32(base, kHandlerTable + 4 * entry));
}

struct Rider {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t k;
  uint32_t address;
  race::RiderState& r;
  race::JetRacer& j;
  race::JetRig& g;
  rd::RiderCharacter& c;
  uint32_t craft;

  race::CraftPhysics& p() { return race::craft(base, craft); }
  void lean(int32_t s);
  void step_list(int32_t s);
  void fall();
  void place();
  void pose_value(int32_t s);
  void bob(int32_t s, int32_t ticks);
};

void Rider::lean(int32_t s) {
  const Vec4 rot = get(g.angles);
  const float angle_scale = f(base, kAngleScale);
  const float a = std::fabs(angle_scale * rot[0]) - f(base, kPitchDead);
  const float b = std::fabs(angle_scale * rot[2]) - f(base, kRollDead);
  const float wx = rd::clamp_unit(base, a * f(base, kPitchScale));
  const float wz = rd::clamp_unit(base, b * f(base, kRollScale));
  const float zero = f(base, rd::kZero);
  const Vec4 target{wx * rot[0], zero, wz * rot[2], zero};
  const int32_t mode = j.respawn_kind;
  if ((s == 11 || s == 12) && (mode == 3 || mode == 4)) return;
  const bool follow = own_motion(s) || j.jump_flag == 1;
  put(r.rotation, follow ? towards(get(r.rotation), rot, f(base, rd::kOne))
                         : towards(get(r.rotation), target, f(base, kSmooth)));
  r.rotation.y = rot[1];
}

// One step of the motion list: the next entry starts once the current
// motion has ended and its advance test (if any) agrees.
void Rider::step_list(int32_t s) {
  const int32_t i = r.list_index;
  if (i >= r.list_count || i < 0 || i >= kListSize) return;
  if (r.list_motion[i] != -1 && c.motion_ended == 0) return;
  const uint32_t test = r.list_test[i];
  if (test != 0) {
    ctx.r3 = address;
    ctx.r4 = k;
    guest::call_indirect(ctx, base, test);
    if (guest::r32(ctx.r3) != 1) return;
  }
  r.list_index = i + 1;
  if (i + 1 >= kListSize || r.list_motion[i + 1] == -1) {
    if (!own_motion(s)) j.previous_jump_flag = 1;
    return;
  }
  const int32_t row = r.list_motion[i + 1];
  const int32_t column = r.motion_column;
  // Rows and columns come from the handlers; one outside the table starts
  // nothing rather than read beside it.
  if (row < 0 || column < 0 || column >= rd::kColumns) return;
  const int32_t m = rd::table_motion(base, row, column);
  c.motion[0] = static_cast<uint16_t>(m);
  p().anim_frame = f(base, rd::kStartFrame);
  p().anim_mode = 1;
  ctx.r3 = static_cast<uint32_t>(m);
  ctx.r4 = k;
  ctx.r5 = 1;
  ctx.r6 = craft;
  sub_82636B00(ctx, base);
  c.request[0] = 1;
}

void Rider::fall() {
  if (j.state < 11) return;
  const float drag = f(base, kDrag);
  r.acceleration.x = r.acceleration.x - r.velocity.x * drag;
  r.acceleration.z = r.acceleration.z - r.velocity.z * drag;
  put(r.velocity, plus(get(r.velocity), get(r.acceleration)));
  put(r.offset, plus(get(r.offset), get(r.velocity)));
}

// The character on the craft: lean angles, facing and position.
void Rider::place() {
  c.pitch_lean = r.rotation.x;
  c.roll_lean = r.rotation.z;
  const float facing = (r.rotation.y - f(base, kYawOffset)) * f(base, kAngleUnits);
  c.facing = static_cast<uint32_t>(guest::to_s32(facing));
  const uint32_t origin = race::rig_address(k) + 272;
  const Vec4 at = plus(get(r.offset), engine::load_vec4(base, origin));
  for (int i = 0; i < 3; ++i) c.position[i] = at[i];
}

// The sampled motion value: in state 2 a blend of the steering pose values,
// otherwise the current motion sampled at its time.
void Rider::pose_value(int32_t s) {
  if (s == 2) {
    const auto table = [&](int32_t index) {
      // The steering blend keeps the indices within 0..7.
      const int32_t n = index < 0 ? 0 : index > 7 ? 7 : index;
      return f(base, rd::kPoseValues + 4 * static_cast<uint32_t>(n));
    };
    const float x =
        rd::clamp_unit(base, static_cast<float>(j.previous_state.get()) * f(base, kDelayScale));
    float va = table(r.pose_index[0]), vb = table(r.pose_index[1]);
    if (x > f(base, rd::kZero)) {
      if (c.motion[0] == rd::kLeanMotion) va = f(base, rd::kValue9222);
      if (c.motion[1] == rd::kLeanMotion) vb = f(base, rd::kValue9222);
    }
    const float neutral = f(base, rd::kNeutralValue);
    const float a = neutral + (va - neutral) * r.pose_weight[0];
    const float b = neutral + (vb - neutral) * r.pose_weight[1];
    r.pose_value = a + (b - a) * c.blend;
    return;
  }
  ctx.r3 = c.motion[0];
  ctx.r4 = k;
  ctx.r5 = 2;
  ctx.f1 = p().anim_frame * f(base, kTimeScale);
  sub_825D2D68(ctx, base);
  r.pose_value = engine::vreg(ctx, 1)[0];
}

void Rider::bob(int32_t s, int32_t ticks) {
  Vec4 drive{0.0f, 0.0f, 0.0f, 0.0f};
  if ((s == 2 || (s >= 4 && s <= 8)) && g.word_24 == 0u) drive = get(g.acceleration);
  const float zero = f(base, rd::kZero), one = f(base, rd::kOne);
  const float side = drive[1] > zero ? one : f(base, kBobDown);
  const float amount =
      rd::clamp_unit(base, (std::fabs(drive[1]) - f(base, kBobDead)) * f(base, kBobScale));
  if (guest::load_u8(base, race::kPauseByte.address) != 0) return;
  const float force = -(f(base, kBobForce) * amount * side);
  const float dt = f(base, kBobStep), spring = f(base, kSpring), damping = f(base, kDamping);
  Vec4 position = get(r.bob), velocity = get(r.bob_velocity);
  for (uint32_t n = 0; n < kBobSteps; ++n) {
    const float a = force - spring * position[1] - damping * velocity[1];
    const Vec4 push{drive[0], a, drive[2], drive[3]};
    for (int i = 0; i < 4; ++i) {
      velocity[i] = guest::flush_denormal(velocity[i] + guest::flush_denormal(dt * push[i]));
    }
    for (int i = 0; i < 4; ++i) {
      position[i] = guest::flush_denormal(position[i] + guest::flush_denormal(dt * velocity[i]));
    }
  }
  position[1] = position[1] - position[1] * f(base, kHeightDecay);
  velocity[1] = velocity[1] - velocity[1] * f(base, kSpeedDecay);
  put(r.bob, position);
  put(r.bob_velocity, velocity);
  float h = position[1];
  if (!(h - f(base, kHeightMin) >= 0.0f)) h = d(base, kHeightMinValue);
  if (h - f(base, kHeightMax) >= 0.0f) h = d(base, kHeightMaxValue);
  c.bob_height = h;
  r.state_frames = r.state_frames + ticks;
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82643028) {
  if (guest::load_u8(base, kReplayByte) == 1) return;
  if (guest::load_u8(base, race::kPauseByte.address) != 0) return;
  for (uint32_t k = 0; k < race::kRacerCount; ++k) {
    if (guest::load_u32(base, race::kRacerPresent + 4 * k) == 0) continue;
    const uint32_t address = race::rider_address(k);
    Rider u{ctx,
            base,
            k,
            address,
            race::rider(base, k),
            race::racer(base, k),
            race::rig(base, k),
            rd::character(base, k),
            race::craft_address(base, k)};
    const int32_t s = u.j.state;
    const int32_t ticks = race::update_ticks(base);
    u.lean(s);
    if (u.r.seen_state != s) {
      u.r.state_frames = 0;
      const int32_t entry = s % static_cast<int32_t>(kHandlerCount);
      call_handler(ctx, base, static_cast<uint32_t>(entry < 0 ? entry + 14 : entry), address, k);
    } else if (s == 13 && u.g.capsized != 0) {
      call_handler(ctx, base, kCapsizedHandler, address, k);
    } else {
      u.step_list(s);
    }
    u.fall();
    u.place();
    if (s == 1 || s == 2) {
      ctx.r3 = address;
      ctx.r4 = k;
      sub_82643A38(ctx, base);
    }
    if (s == 6) {
      ctx.r3 = address;
      ctx.r4 = k;
      sub_82643DD8(ctx, base);
    } else {
      u.pose_value(s);
      if (s == 8) u.c.rate[0] = u.p().pole_frame * f(base, kTimeScale);
      if (s == 11) u.r.fall_frames = u.r.fall_frames + ticks;
    }
    u.bob(s, ticks);
    u.r.seen_state = s;
    u.r.seen_motion = u.c.motion[0];
  }
}
