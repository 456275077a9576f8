// The pre-step's contact gathering: three queries fill a craft's two contact
// lists, each a fixed buffer per craft with a count word. The queries are
// rows of one table (which list, whether the query appends after the
// entries already there, how it takes its arguments, which sphere), and one
// loop runs them: the course wall triangles and the further contact
// triangles share the 128-entry list around the craft, the third query fills
// the 32-entry list around a point ahead on the craft's z axis.
#include <algorithm>

#include "core/engine/matrix_lanes.h"
#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_physics/prestep_stages.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
namespace ln = cm::lanes;
namespace el = velra::game::engine::lanes;

namespace {

constexpr uint32_t kFloorNormal = 0x821CE444;  // passed on to the triangle queries
constexpr uint32_t kModeWord = 80;             // `JetRacer` +80: 1 leaves a wall group out
constexpr uint32_t kSpeed = 1852;              // `CraftPhysics` +1852: horizontal speed value
constexpr uint32_t kHitFlag = 2048;

// The near sphere's radius: ((speed - a) b) clamped, times c, plus one.
constexpr uint32_t kNearSpeedOffset = 0x821CE7D4, kNearSpeedScale = 0x821D1990;
constexpr uint32_t kNearRadiusScale = 0x821CE5A0;
// The ahead sphere's distance along z, the same form, and its radius.
constexpr uint32_t kAheadSpeedOffset = 0x82063E7C, kAheadSpeedScale = 0x823EC1B8;
constexpr uint32_t kAheadScale = 0x823EC5D4, kAheadRadius = 0x821CD6DC;

// A per-craft contact list: its buffer (one per craft, `stride` apart), the
// entry size, the capacity and the craft's count word (the second word of
// its 8-byte header).
struct ContactList {
  uint32_t buffer, stride, entry, capacity, count_word;
};
constexpr ContactList kLists[] = {
    {0x834CFBA0, 8192, 64, 128, 0x834D7BA4},  // triangles around the craft
    {0x834CE670, 1024, 32, 32, 0x834CF6A4},   // the third query's points
};

// How a query takes its arguments: the wall query (r3 = first entry, r4 =
// room, r6 = all groups, f1), the appending contact query (r3 = craft, r4 =
// first entry, r5 = room, f1), the query with a hit word (r3 = craft, r4 =
// first entry, r5 = room, r6 = the hit word, set to 0 before).
enum class Args { kWalls, kAppend, kHit };

struct ContactQuery {
  PPCFunc* routine;
  uint32_t list;
  Args args;
  uint32_t sphere;  // 0 around the craft, 1 ahead of it
};
const ContactQuery kQueries[] = {
    {sub_8263A6C8, 0, Args::kWalls, 0},
    {sub_82648898, 0, Args::kAppend, 0},
    {sub_826484E8, 1, Args::kHit, 1},
};

float k(const uint8_t* base, uint32_t address) { return cm::k(base, address); }

// ((speed - offset) * scale) clamped to the unit range, times `times`, plus
// one (one fused step).
float speed_term(const uint8_t* base, float speed, uint32_t offset, uint32_t scale,
                 uint32_t times) {
  const float t = cm::unit_clamp(base, (speed - k(base, offset)) * k(base, scale));
  return guest::fma(t, k(base, times), k(base, cm::kOne));
}

ln::L with_radius(ln::L centre, float radius) {
  return _mm_setr_ps(ln::lane<0>(centre), ln::lane<1>(centre), ln::lane<2>(centre), radius);
}

}  // namespace

namespace velra::game::watercraft::prestep {

uint32_t gather_contacts(PPCContext& ctx, uint8_t* base, uint32_t craft, uint32_t k, uint32_t racer,
                         const engine::Mat4& m, uint32_t hit_word) {
  const float zero = cm::k(base, cm::kZero);
  const float speed = guest::load_f32(base, craft + kSpeed);
  const ln::L spheres[] = {
      with_radius(el::transform_point(m, zero, zero, zero),
                  speed_term(base, speed, kNearSpeedOffset, kNearSpeedScale, kNearRadiusScale)),
      with_radius(el::transform_point(
                      m, zero, zero,
                      speed_term(base, speed, kAheadSpeedOffset, kAheadSpeedScale, kAheadScale)),
                  cm::k(base, kAheadRadius)),
  };
  const uint32_t all_groups = guest::load_u32(base, racer + kModeWord) != 1 ? 1 : 0;

  int32_t counts[std::size(kLists)] = {};
  uint32_t flag = 0;
  for (const ContactQuery& q : kQueries) {
    const ContactList& list = kLists[q.list];
    // An appending query starts after the entries already counted (never
    // before the buffer, never past its end).
    const int32_t start = q.args == Args::kAppend
                              ? std::clamp(counts[q.list], 0, static_cast<int32_t>(list.capacity))
                              : 0;
    const uint32_t first =
        list.buffer + list.stride * k + list.entry * static_cast<uint32_t>(start);
    const auto room = static_cast<uint32_t>(static_cast<int32_t>(list.capacity) - start);
    if (q.args == Args::kWalls) {
      ctx.r3 = first;
      ctx.r4 = room;
      ctx.r6 = all_groups;
    } else {
      ctx.r3 = k;
      ctx.r4 = first;
      ctx.r5 = room;
    }
    if (q.args == Args::kHit) {
      guest::store_u32(base, hit_word, 0);
      ctx.r6 = hit_word;
    } else {
      ctx.f1 = cm::k(base, kFloorNormal);
    }
    ln::set_vreg(ctx, 1, spheres[q.sphere]);
    q.routine(ctx, base);
    // The count covers the entries before and the ones the query added, cut
    // to the list's capacity by a signed minimum.
    const int64_t total = int64_t{start} + static_cast<int32_t>(guest::r32(ctx.r3));
    counts[q.list] = static_cast<int32_t>(std::min<int64_t>(total, list.capacity));
    guest::store_u32(base, list.count_word + 8 * k, static_cast<uint32_t>(counts[q.list]));
    if (q.args == Args::kHit && static_cast<int32_t>(guest::load_u32(base, hit_word)) > 0)
      flag = kHitFlag;
  }
  return flag;
}

}  // namespace velra::game::watercraft::prestep
