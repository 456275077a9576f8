// Direction queries about a racer's craft: for each query kind a direction
// vector and a direction code in eighths of a turn, which the rider state
// code and the race code use to choose and orient the rider's reactions.
// The kinds are rows of one table: where the direction comes from and which
// gates may turn the code to 0.
#include <cmath>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
using cm::Vec4;

constexpr uint32_t kPitchHigh = 0x823EC114;  // float: a pitch above it answers code 0
constexpr uint32_t kPitchLow = 0x823EBFAC;   // float: a pitch below it answers code 4
constexpr uint32_t kAngleGate = 0x823EBE00;  // float: a smaller impact angle answers code 0
constexpr uint32_t kUpScale = 0x8228B9B0;    // float
constexpr uint32_t kRacers = 4;

enum class Source : uint8_t {
  kSide,     // the world x axis, flat, turned or scaled by the craft's pitch and roll
  kContact,  // the contact direction, code from the impact direction
  kUp,       // straight up, code 0
  kDrift,    // the drift direction, code 0
};

struct Row {
  Source source;
  bool angle_gate;  // a small impact angle gives code 0
  bool state_gate;  // motion states 5 to 8 give code 0
};

constexpr Row kRows[] = {
    {Source::kSide, false, false},  {Source::kSide, false, false}, {Source::kContact, false, true},
    {Source::kContact, true, true}, {Source::kUp, false, false},   {Source::kDrift, false, false},
};
constexpr uint32_t kKinds = sizeof(kRows) / sizeof(kRows[0]);

Vec4 load(const race::RaceVec4& v) { return race::vec(v); }

struct Answer {
  Vec4 direction;
  int32_t code;
};

// Kinds 0 and 1: the x axis laid flat and normalised; a pitched craft turns
// it a quarter turn about the vertical, otherwise the roll's sign picks the
// scale.
Answer side_answer(const uint8_t* base, const race::JetRig& rig) {
  const float zero = cm::k(base, cm::kZero);
  Vec4 v = load(rig.world_x_axis);
  v[1] = zero;
  const Vec4 n = cm::normalize3(v);
  const race::RaceVec4& u = rig.angles;
  if (u.x > cm::k(base, kPitchHigh)) return {{-n[2], zero, n[0], n[3]}, 0};
  if (u.x < cm::k(base, kPitchLow)) return {{n[2], zero, -n[0], n[3]}, 4};
  if (u.z < zero) return {cm::scale(n, cm::k(base, kUpScale)), 6};
  return {cm::scale(n, cm::k(base, cm::kOne)), 2};
}

Answer answer(uint8_t* base, uint32_t craft, const Row& row) {
  race::CraftPhysics& c = race::craft(base, craft);
  const race::JetRig& rig = race::craft_state(base, craft);
  const float zero = cm::k(base, cm::kZero);
  Answer a{};
  switch (row.source) {
    case Source::kSide: a = side_answer(base, rig); break;
    case Source::kContact: {
      // The remainder of a signed division: a negative step gives a
      // negative code.
      const auto step = static_cast<uint32_t>(c.impact_direction.get());
      a = {load(c.contact_direction), static_cast<int32_t>(step + 4u) % 8};
      break;
    }
    case Source::kUp: a = {{zero, cm::k(base, kUpScale), zero, zero}, 0}; break;
    case Source::kDrift:
      a = {{c.body_matrix[8], c.body_matrix[9], c.body_matrix[10], c.body_matrix[11]}, 0};
      break;
  }
  if (row.angle_gate && cm::k(base, kAngleGate) > std::fabs(rig.impact_angle.get())) a.code = 0;
  if (row.state_gate) {
    const int32_t state = c.state_copy;
    if (state >= 5 && state <= 8) a.code = 0;
  }
  return a;
}

}  // namespace

// Direction query r3 (kind 0 to 5) about racer r4's craft: v1 = the
// direction, the direction code to the word at r5. A kind above 5 gives the
// zero vector and leaves the word alone; so does a racer index above 3,
// which has no craft record.
PPC_FUNC_IMPL(__imp__sub_82638098) {
  const uint32_t kind = guest::r32(ctx.r3), k = guest::r32(ctx.r4);
  const uint32_t code_word = guest::r32(ctx.r5);
  if (kind >= kKinds || k >= kRacers) {
    velra::game::engine::set_vreg(ctx, 1, {0.0f, 0.0f, 0.0f, 0.0f});
    return;
  }
  const Answer a = answer(base, race::craft_address(base, k), kRows[kind]);
  guest::store_u32(base, code_word, static_cast<uint32_t>(a.code));
  velra::game::engine::set_vreg(ctx, 1, a.direction);
}
