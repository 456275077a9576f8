// The race events' contact queries around a craft's contact sphere (v1:
// centre x, y, z, radius in w), asked once per control step of a racer:
// which course markers and floating sample points the sphere overlaps, each
// pushed away from the centre as it is met, and which triangles of the
// nearby course objects' collision shapes it reaches. Both look only at the
// three course cells around the racer.
#include <algorithm>
#include <cmath>

#include "core/engine/shader_state.h"
#include "minigames/watercraft_events/course_cell_lists.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"
#include "velra_pch.h"

namespace {

namespace race = velra::game::watercraft;
namespace ct = velra::game::watercraft::contacts;
namespace engine = velra::game::engine;
using ct::dot3;
using engine::Vec4;

constexpr uint32_t kZero = 0x823E9434;  // also the factor of the velocity push
constexpr uint32_t kEpsilon = 0x823EB93C;
constexpr uint32_t kFloorNormal = 0x821CE444;
constexpr uint32_t kSphereRoom = 32;  // entries of the sphere list at most

constexpr uint32_t kFloor = 3, kWall = 2;

float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
float fl(float x) { return guest::flush_denormal(x); }

Vec4 minus(const Vec4& a, const Vec4& b) {
  return {fl(a[0] - b[0]), fl(a[1] - b[1]), fl(a[2] - b[2]), fl(a[3] - b[3])};
}

// How one of the two pushable lists is met: where its heads are, how far a
// list is walked, the height its records are lowered by, the radius and push
// factor of a record, the squared distance of a close contact and which
// vector of the record the push goes into.
struct Pushable {
  uint32_t heads;
  uint32_t walk;
  uint32_t lower;
  uint32_t radius;
  uint32_t push;
  uint32_t close;
  uint32_t pushed;     // offset of the pushed vector in the record
  bool close_lowered;  // the close test on the lowered point (else as stored)
  bool entry_lowered;  // the entry holds the lowered point (else as stored)
};
constexpr Pushable kPushables[] = {
    // Markers: +48 displacement.
    {ct::kMarkerHeads, ct::kMarkerWalk, 0x823EC0F4, 0x82064468, 0x821CE064, 0x821CE7D4, 48, true,
     true},
    // Sample points: +32 velocity.
    {ct::kSampleHeads, ct::kSampleWalk, 0x823EC0F0, 0x8228BBA8, 0x821CE024, 0x821CE008, 32, false,
     false},
};

}  // namespace

// Markers and sample points overlapping the sphere v1 of racer r3: each one
// met is pushed (by the racer's velocity times the image factor, then away
// from the centre by its overlap depth) and written as a 32-byte entry (x, y,
// z, contact radius) at r4, at most 32 of them (fewer when r5 is smaller);
// the word at r6 becomes 1 when one lies very close. r3 = entries written.
// A racer not yet racing gets 0 and the word at r6 stays as it was.
PPC_FUNC_IMPL(__imp__sub_826484E8) {
  const uint32_t racer = guest::r32(ctx.r3), out = guest::r32(ctx.r4);
  const uint32_t room = std::min(guest::r32(ctx.r5), kSphereRoom);
  const uint32_t close_word = guest::r32(ctx.r6);
  const Vec4 sphere = engine::vreg(ctx, 1);
  if (!ct::racer_in_race(base, racer)) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u32(base, close_word, 0);
  const float zero = k(base, kZero);
  const Vec4 velocity = race::vec(race::rig(base, racer).velocity);
  const Vec4 drift{fl(zero * velocity[0]), fl(zero * velocity[1]), fl(zero * velocity[2]),
                   fl(zero * velocity[3])};
  int32_t cells[3];
  ct::racer_cells(base, racer, cells);
  uint32_t count = 0;
  for (const Pushable& list : kPushables) {
    const float radius = k(base, list.radius);
    const float reach = fl(sphere[3] + radius);
    for (const int32_t cell : cells) {
      ct::walk_cell(base, list.heads, cell, list.walk, [&](uint32_t record) {
        const Vec4 stored = engine::load_vec4(base, record + 16);
        Vec4 p = stored;
        p[1] = fl(p[1] - k(base, list.lower));
        const Vec4 d = minus(p, sphere);
        const float d2 = dot3(d, d);
        const float depth2 = fl(fl(reach * reach) - d2);
        if (!(depth2 > k(base, kEpsilon))) return true;
        if (count >= room) return false;
        const Vec4 c = list.close_lowered ? d : minus(stored, sphere);
        if (dot3(c, c) < k(base, list.close)) guest::store_u32(base, close_word, 1);
        // The unit direction from the centre to the point, none when they meet.
        Vec4 n{0.0f, 0.0f, 0.0f, zero};
        if (d2 > 0.0f) {
          const float length = std::sqrt(d2);
          for (int i = 0; i < 3; ++i) n[i] = fl(d[i] / length);
        }
        const float s = fl(k(base, list.push) * fl(std::sqrt(depth2)));
        const uint32_t pushed = record + list.pushed;
        Vec4 v = engine::load_vec4(base, pushed);
        for (int i = 0; i < 4; ++i) v[i] = fl(fl(v[i] + drift[i]) + fl(s * n[i]));
        engine::store_vec4(base, pushed, v);
        const Vec4& at = list.entry_lowered ? p : stored;
        const uint32_t entry = out + 32 * count++;
        for (uint32_t i = 0; i < 3; ++i) guest::store_f32(base, entry + 4 * i, at[i]);
        guest::store_f32(base, entry + 12, radius);
        return true;
      });
    }
  }
  ctx.r3 = count;
}

// Triangles of the course objects' collision shapes that the sphere v1 of
// racer r3 reaches, written as 64-byte entries (three world vertices, the
// surface type 3 for a floor or 2 for a wall, the shape's contact word) at
// r4, at most r5 of them. r3 = entries written; 0 for a racer not yet
// racing.
PPC_FUNC_IMPL(__imp__sub_82648898) {
  const uint32_t racer = guest::r32(ctx.r3), out = guest::r32(ctx.r4);
  const auto room = static_cast<int32_t>(guest::r32(ctx.r5));
  const Vec4 sphere = engine::vreg(ctx, 1);
  if (!ct::racer_in_race(base, racer)) {
    ctx.r3 = 0;
    return;
  }
  guest::Frame frame(ctx, base, 0xF0);
  const uint32_t shape = frame.local(0x50), rotation = frame.local(0x70);
  const float r = sphere[3], r2 = fl(r * r);
  const float floor = k(base, kFloorNormal);
  int32_t cells[3];
  ct::racer_cells(base, racer, cells);
  int32_t count = 0;
  bool full = room <= 0;
  for (const ct::ObjectKind& kind : ct::kObjectKinds) {
    if (full) break;
    ctx.r3 = shape;
    ctx.r4 = kind.shape;
    sub_8263AFB0(ctx, base);
    const uint32_t vertices = guest::load_u32(base, shape),
                   indices = guest::load_u32(base, shape + 4);
    const auto triangles = static_cast<int32_t>(guest::load_u32(base, shape + 8));
    const uint32_t contact_word = guest::load_u32(base, shape + 12);
    const Vec4 centre = engine::load_vec4(base, shape + 16);
    const float bound = fl(k(base, shape + 28) + r);
    for (const int32_t cell : cells) {
      if (full) break;
      ct::walk_cell(base, kind.heads, cell, kind.walk, [&](uint32_t object) {
        const Vec4 at = engine::load_vec4(base, object + 16);
        const Vec4 middle{fl(at[0] + centre[0]), fl(at[1] + centre[1]), fl(at[2] + centre[2]), 0};
        const Vec4 apart = minus(sphere, middle);
        if (!(dot3(apart, apart) < fl(bound * bound))) return true;
        ctx.r3 = rotation;
        ctx.f1 = guest::load_f32(base, object + 32);
        sub_82417A58(ctx, base);
        engine::Mat4 m = engine::load_mat4(base, rotation);
        const Vec4 r0 = engine::row(m, 0), r1 = engine::row(m, 1), r2m = engine::row(m, 2);
        const Vec4 r3{at[0], at[1], at[2], 1.0f};
        for (int32_t t = 0; t < triangles; ++t) {
          const uint32_t triple = indices + 12 * static_cast<uint32_t>(t);
          Vec4 corner[3];
          for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t v = vertices + 12 * guest::load_u32(base, triple + 4 * i);
            corner[i] =
                engine::transform_point(r0, r1, r2m, r3, guest::load_f32(base, v),
                                        guest::load_f32(base, v + 4), guest::load_f32(base, v + 8));
          }
          engine::set_vreg(ctx, 1, sphere);
          engine::set_vreg(ctx, 2, corner[0]);
          engine::set_vreg(ctx, 3, corner[1]);
          engine::set_vreg(ctx, 4, corner[2]);
          sub_8274A018(ctx, base);
          const Vec4 q = minus(engine::vreg(ctx, 1), sphere);
          if (!(dot3(q, q) < r2)) continue;
          if (count >= room) {
            full = true;
            return false;
          }
          // The surface type from the unit normal's y; a triangle without a
          // normal is a wall.
          const Vec4 e1 = minus(corner[1], corner[0]), e2 = minus(corner[2], corner[0]);
          const float nx = fl(fl(e1[1] * e2[2]) - fl(e1[2] * e2[1]));
          const float ny = fl(fl(e1[2] * e2[0]) - fl(e1[0] * e2[2]));
          const float nz = fl(fl(e1[0] * e2[1]) - fl(e1[1] * e2[0]));
          const float length2 = fl(fl(fl(nx * nx) + fl(ny * ny)) + fl(nz * nz));
          const bool is_floor = length2 > 0.0f && std::fabs(ny / std::sqrt(length2)) > floor;
          const uint32_t entry = out + 64 * static_cast<uint32_t>(count++);
          for (uint32_t i = 0; i < 3; ++i) engine::store_vec4(base, entry + 16 * i, corner[i]);
          guest::store_u32(base, entry + 48, is_floor ? kFloor : kWall);
          guest::store_u32(base, entry + 52, contact_word);
        }
        return true;
      });
    }
  }
  ctx.r3 = static_cast<uint32_t>(count);
}
