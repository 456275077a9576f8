// The course objects a racer passes (the jumps of the course): the nearest
// object of either kind to a position, looked for in the position's course
// cell and its two neighbours, and the object the racer's craft is passing
// through, heading the object's way and within its side tolerance.
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_events/course_cell_lists.h"
#include "minigames/watercraft_race/course_geometry.h"
#include "minigames/watercraft_race/course_records.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace ct = velra::game::watercraft::contacts;
namespace engine = velra::game::engine;
using ct::dot3;
using engine::Vec4;
using velra::game::watercraft::course::turned;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kBehind = 0x823EB870;  // double: heading factor behind the object
constexpr uint32_t kAhead = 0x823EB878;   // double: and ahead of it
constexpr uint32_t kSideTurn = 0x8228B9A4;

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float fl(float x) { return guest::flush_denormal(x); }

// (a + m - 1) mod m for a cell a >= 0, as the integer division of the guest
// (a zero count divides to 0).
int32_t wrap(int32_t a, int32_t m) {
  const int32_t q = m == 0 ? 0 : a / m;
  return a - m * q;
}

}  // namespace

// Nearest course object to the position v1: both kinds, in the position's
// cell e and its neighbours e - 1 and e + 1 (round the course); a tie keeps
// the object met first. r3 = the object's address, 0 when there is none; its
// kind goes to the word at r3 (left alone when the position is in no cell).
PPC_FUNC_IMPL(__imp__sub_82648DD8) {
  const uint32_t kind_word = guest::r32(ctx.r3);
  const Vec4 x = engine::vreg(ctx, 1);
  sub_8263A308(ctx, base);
  const auto e = static_cast<int32_t>(guest::r32(ctx.r3));
  if (e == -1) {
    ctx.r3 = 0;
    return;
  }
  const int32_t m = race::course_track(base).gate_count;
  const int32_t cells[3] = {wrap(e + m - 1, m), e, wrap(e + 1, m)};
  guest::store_u32(base, kind_word, 0);
  uint32_t best = 0;
  float best_d2 = 0.0f;
  for (uint32_t kind = 0; kind < 2; ++kind) {
    const ct::ObjectKind& list = ct::kObjectKinds[kind];
    for (const int32_t cell : cells) {
      ct::walk_cell(base, list.heads, cell, list.walk, [&](uint32_t object) {
        const Vec4 at = engine::load_vec4(base, object + 16);
        const Vec4 d{fl(at[0] - x[0]), fl(at[1] - x[1]), fl(at[2] - x[2]), 0.0f};
        const float d2 = dot3(d, d);
        if (best == 0 || d2 < best_d2) {
          best = object;
          best_d2 = d2;
          guest::store_u32(base, kind_word, kind);
        }
        return true;
      });
    }
  }
  ctx.r3 = best;
}

// The course object racer r3's craft is passing: the nearest one to the
// craft, when the craft heads the object's way (its forward axis against the
// object's heading taken from the side it is on) and lies within the kind's
// tolerance of the object's side plane. r3 = the object, else 0.
PPC_FUNC_IMPL(__imp__sub_82648F68) {
  const uint32_t racer = guest::r32(ctx.r3);
  if (racer >= race::kRacerCount) {
    ctx.r3 = 0;
    return;
  }
  const race::JetRig& body = race::rig(base, racer);
  const Vec4 p = race::vec(body.position), z = race::vec(body.world_z_axis);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t kind_word = frame.local(0x50);
  engine::set_vreg(ctx, 1, p);
  ctx.r3 = kind_word;
  sub_82648DD8(ctx, base);
  const uint32_t object = guest::r32(ctx.r3);
  if (object == 0) return;
  const float zero = k(base, kZero);
  const Vec4 at = engine::load_vec4(base, object + 16);
  const Vec4 f =
      turned(ctx, base, guest::load_f32(base, object + 32), {zero, zero, k(base, kOne), zero});
  const Vec4 from{fl(p[0] - at[0]), fl(p[1] - at[1]), fl(p[2] - at[2]), 0.0f};
  const float s = dot3(f, from);
  const auto q = static_cast<float>(guest::load_f64(base, s < 0.0f ? kBehind : kAhead));
  const Vec4 heading{fl(q * f[0]), fl(q * f[1]), fl(q * f[2]), fl(q * f[3])};
  if (dot3(heading, z) < zero) {
    ctx.r3 = 0;
    return;
  }
  const Vec4 g = turned(ctx, base, k(base, kSideTurn), f);
  const Vec4 plane{g[0], g[1], g[2], -dot3(g, at)};
  const float d = engine::dot4(plane, p);
  const uint32_t kind = guest::load_u32(base, kind_word) != 0 ? 1 : 0;
  ctx.r3 = std::fabs(d) < k(base, ct::kObjectKinds[kind].side_tolerance) ? object : 0;
}
