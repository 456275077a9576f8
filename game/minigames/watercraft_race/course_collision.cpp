// The collision triangles near a craft, gathered once per update and racer
// for the physics substeps: the scene's own ground triangles, the stage's
// fixed wall groups of the course, and the wall groups that ride on the two
// moving course objects. Every wall group goes through the same triangle
// test; a moving group is tested in its object's frame and its triangles are
// handed out in world space. The output holds at most 128 entries.
#include <algorithm>
#include <bit>
#include <cstring>

#include "minigames/watercraft_physics/craft_math.h"
#include "minigames/watercraft_race/course_collision.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
namespace cm = velra::game::watercraft::craft_math;
namespace ln = cm::lanes;
namespace el = velra::game::engine::lanes;
using ln::L;
using velra::game::engine::Mat4;

namespace {

constexpr uint32_t kZero = cm::kZero;
constexpr uint32_t kOne = cm::kOne;
constexpr uint32_t kFloorNormal = 0x821CE444;     // |normal.y| above it: floor-facing
constexpr uint32_t kSmallRadius = 0x821CE610;     // scene query radii up to it ...
constexpr uint32_t kSceneRadius = 0x823EB958;     // ... use this double instead
constexpr uint32_t kDirectoryTag = 0x823C1654;    // 3 characters
constexpr uint32_t kGroupTag = 0x823C1658;        // 3 characters
constexpr uint32_t kGroupClasses = 0x82B5EA10;    // u16 per wall group, low byte the class
constexpr uint32_t kCourseWallBase = 0x82B498D8;  // word per course: 1 uses groups 12 to 23
constexpr uint32_t kSceneCollision = 0x82E2DB50;
constexpr int32_t kLastCourse = 18;

// The moving course objects in `RaceStatusBlock` (0x83CA4FD0): object A
// carries wall group 25, object B groups 30 to 33; each has its world matrix
// and the inverse.
constexpr uint32_t kObjectAWorld = 0x83CA4FD0 + 160;
constexpr uint32_t kObjectAInverse = 0x83CA4FD0 + 224;
constexpr uint32_t kObjectBWorld = 0x83CA4FD0 + 288;
constexpr uint32_t kObjectBInverse = 0x83CA4FD0 + 352;

// Scratch of the gather's own frame: the scene query's record addresses and
// triangles, and the view of the wall group at hand.
constexpr uint32_t kFrameSize = 0x1C80;
constexpr uint32_t kViewLocal = 0x60;
constexpr uint32_t kRecordsLocal = 0x80;
constexpr uint32_t kSceneTrianglesLocal = 0x280;
constexpr uint32_t kSceneTriangleSize = 48;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// True when bytes 1 to 3 at `tagged` are the 3-character text at `text`
// (the C runtime's bounded compare).
bool tag_matches(PPCContext& ctx, uint8_t* base, uint32_t tagged, uint32_t text) {
  ctx.r3 = tagged + 1;
  ctx.r4 = text;
  ctx.r5 = 3;
  sub_829EC950(ctx, base);
  return guest::r32(ctx.r3) == 0;
}

// 1 when the unit normal of the triangle faces up or down, else 2: lane y of
// the normalised cross product (the other lanes are not needed).
uint32_t facing(const uint8_t* base, L a, L b, L c) {
  const L n = ln::cross3(ln::sub(b, a), ln::sub(c, a));
  const float s = ln::dot3(n, n);
  const float y = s == 0.0f ? s : guest::flush_denormal(ln::lane<1>(n) * ln::refined_rsqrt(s));
  return std::fabs(y) > f32(base, kFloorNormal) ? kFloorFacing : kWallFacing;
}

void put_entry(uint8_t* base, uint32_t entry, L a, L b, L c, uint32_t kind, uint32_t mask) {
  ln::store(base, entry, a);
  ln::store(base, entry + 16, b);
  ln::store(base, entry + 32, c);
  guest::store_u32(base, entry + 48, kind);
  guest::store_u32(base, entry + 52, mask);
}

// A wall vertex: three big-endian floats, and w.
L vertex(const uint8_t* base, uint32_t at, float w) {
  if (guest::crosses_high_region(at, 12))
    return _mm_setr_ps(f32(base, at), f32(base, at + 4), f32(base, at + 8), w);
  uint32_t raw[3];
  std::memcpy(raw, guest::host_ptr(base, at), sizeof(raw));
  return _mm_setr_ps(std::bit_cast<float>(__builtin_bswap32(raw[0])),
                     std::bit_cast<float>(__builtin_bswap32(raw[1])),
                     std::bit_cast<float>(__builtin_bswap32(raw[2])), w);
}

// A vector register loaded from guest memory as it stands (a load does not
// flush), element i from host lane i.
void load_vreg(PPCContext& ctx, int n, L v) {
  _mm_storeu_ps(ctx.v[n].f32, _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)));
}

// The closest point of the triangle to p, by the engine's triangle query.
L closest_point(PPCContext& ctx, uint8_t* base, L p, L a, L b, L c) {
  load_vreg(ctx, 1, p);
  load_vreg(ctx, 2, a);
  load_vreg(ctx, 3, b);
  load_vreg(ctx, 4, c);
  sub_8274A018(ctx, base);
  return ln::vreg(ctx, 1);
}

struct Gather {
  uint32_t out;
  int32_t n;
  float zero;
};

// The one triangle test of every wall group: the query sphere p (radius in
// lane w) in the group's own space; `to_world` maps a moving group's
// vertices back to the world, and its triangles are wall-facing whatever
// their normal. A group whose bounding sphere misses the query sphere is
// passed over whole; once the output is full, the first triangle that
// passes ends the group.
void gather_group(PPCContext& ctx, uint8_t* base, Gather& g, uint32_t view, uint32_t group, L p,
                  const Mat4* to_world) {
  ctx.r3 = view;
  ctx.r4 = group;
  sub_8263AFB0(ctx, base);
  const WallGroupView& v = guest::at<WallGroupView>(base, view);
  const float r = ln::lane<3>(p);
  const L centre = ln::load(base, view + 16);
  const L to_centre = ln::sub(centre, p);
  const float reach = v.sphere[3] + r;
  if (!(ln::dot3(to_centre, to_centre) < reach * reach)) return;
  const float r2 = r * r;
  const uint32_t vertices = v.vertices, indices = v.indices, mask = v.mask;
  const int32_t count = v.count;
  for (int32_t t = 0; t < count; ++t) {
    const uint32_t triple = indices + 12 * static_cast<uint32_t>(t);
    L corner[3];
    for (uint32_t i = 0; i < 3; ++i) {
      corner[i] = vertex(base, vertices + 12 * guest::load_u32(base, triple + 4 * i), g.zero);
    }
    const L d = ln::sub(closest_point(ctx, base, p, corner[0], corner[1], corner[2]), p);
    if (!(ln::dot3(d, d) < r2)) continue;
    if (g.n >= kCollisionCapacity) return;
    const uint32_t entry = g.out + 64 * static_cast<uint32_t>(g.n);
    if (to_world == nullptr) {
      put_entry(base, entry, corner[0], corner[1], corner[2],
                facing(base, corner[0], corner[1], corner[2]), mask);
    } else {
      L world[3];
      for (int i = 0; i < 3; ++i)
        world[i] = el::transform_point(*to_world, ln::lane<0>(corner[i]), ln::lane<1>(corner[i]),
                                       ln::lane<2>(corner[i]));
      put_entry(base, entry, world[0], world[1], world[2], kWallFacing, mask);
    }
    ++g.n;
  }
}

// The scene's own triangles near (x, z), copied to the front of the output.
int32_t gather_scene(PPCContext& ctx, uint8_t* base, uint32_t out, const guest::Frame& frame,
                     L sphere) {
  const float r = ln::lane<3>(sphere);
  const double radius =
      r > f32(base, kSmallRadius) ? double{r} : guest::load_f64(base, kSceneRadius);
  const uint32_t records = frame.local(kRecordsLocal);
  const uint32_t triangles = frame.local(kSceneTrianglesLocal);
  ctx.r3 = kSceneCollision;
  ctx.r4 = records;
  ctx.r5 = triangles;
  ctx.r6 = kCollisionCapacity;
  ctx.f1 = ln::lane<0>(sphere);
  ctx.f2 = ln::lane<2>(sphere);
  ctx.f3 = radius;
  sub_825BCBB0(ctx, base);
  const int32_t count = std::clamp(static_cast<int32_t>(guest::r32(ctx.r3)), 0, kCollisionCapacity);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t t = triangles + kSceneTriangleSize * static_cast<uint32_t>(i);
    const L a = ln::load(base, t), b = ln::load(base, t + 16), c = ln::load(base, t + 32);
    const uint32_t record = guest::load_u32(base, records + 4 * static_cast<uint32_t>(i));
    put_entry(base, out + 64 * static_cast<uint32_t>(i), a, b, c, facing(base, a, b, c),
              surface_mask(guest::load_u8(base, record + 7)));
  }
  return count;
}

}  // namespace

// Opens wall group g (r4) of the stage into the 32-byte view at r3: the
// addresses of its vertices and index triples, its triangle count, surface
// mask and bounding sphere (radius plus one). A group number outside 0 to 33
// (tested before the directory is read), a stage without wall data or a
// group whose tag does not match leaves the view all zero.
PPC_FUNC_IMPL(__imp__sub_8263AFB0) {
  const uint32_t view = guest::r32(ctx.r3);
  const auto g = static_cast<int32_t>(guest::r32(ctx.r4));
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t directory = wall_directory(base);
  const uint32_t group =
      g >= 0 && g < static_cast<int32_t>(kWallGroupCount) && directory != 0
          ? directory + guest::load_u32(base, directory + 20 + 4 * static_cast<uint32_t>(g))
          : 0;
  if (group == 0 || !tag_matches(ctx, base, group, kGroupTag)) {
    guest::fill_guest(base, view, 0, sizeof(WallGroupView));
    return;
  }
  WallGroupView& v = guest::at<WallGroupView>(base, view);
  const uint32_t triangles = group + guest::load_u32(base, group + 12);
  v.vertices = group + guest::load_u32(base, group + 8) + 4;
  v.count = static_cast<int32_t>(guest::load_u32(base, triangles));
  v.indices = triangles + 4;
  v.mask = surface_mask(guest::load_u8(base, kGroupClasses + 2 * static_cast<uint32_t>(g) + 1));
  for (uint32_t i = 0; i < 3; ++i) v.sphere[i] = f32(base, group + 16 + 4 * i);
  v.sphere[3] = f32(base, group + 28) + f32(base, kOne);
}

// Gathers the collision triangles near the sphere v1 (centre, radius in w)
// into the 128 entries at r3; r6 = 0 leaves out the last of the course's
// twelve main wall groups. r3 = the number of entries written. A stage
// without matching wall data answers 0 (the scene triangles already copied
// stay, uncounted).
PPC_FUNC_IMPL(__imp__sub_8263A6C8) {
  const uint32_t out = guest::r32(ctx.r3);
  const bool all_groups = guest::r32(ctx.r6) != 0;
  const L sphere = ln::vreg(ctx, 1);
  guest::Frame frame(ctx, base, kFrameSize);
  Gather g{out, gather_scene(ctx, base, out, frame, sphere), f32(base, kZero)};

  const uint32_t directory = wall_directory(base);
  if (directory == 0 || !tag_matches(ctx, base, directory, kDirectoryTag)) {
    ctx.r3 = 0;
    return;
  }

  // The course list: twelve main groups, the shared group 24 and the groups
  // of single courses. The course number is held to the table's 19 courses.
  const int32_t course = std::clamp(kCourseIndex(base).get(), 0, kLastCourse);
  const int32_t first =
      guest::load_u32(base, kCourseWallBase + 4 * static_cast<uint32_t>(course)) == 1 ? 12 : 0;
  int32_t list[15];
  for (int32_t i = 0; i < 12; ++i) list[i] = first + i;
  list[12] = 24;
  list[13] = course == 1 ? 29 : -1;
  list[14] = course == 1 ? -1 : (course == 12 || course == 16 ? 28 : -1);
  const uint32_t view = frame.local(kViewLocal);
  for (const int32_t group : list) {
    if (group < 0 || (!all_groups && group == first + 11)) continue;
    gather_group(ctx, base, g, view, static_cast<uint32_t>(group), sphere, nullptr);
  }

  for (const uint32_t group : {25u, 30u, 31u, 32u, 33u}) {
    const bool a = group == 25;
    const Mat4 inverse = el::load_mat4(base, a ? kObjectAInverse : kObjectBInverse);
    const Mat4 world = el::load_mat4(base, a ? kObjectAWorld : kObjectBWorld);
    const float r = ln::lane<3>(sphere);
    const L moved =
        el::transform_point(inverse, ln::lane<0>(sphere), ln::lane<1>(sphere), ln::lane<2>(sphere));
    const L local = _mm_setr_ps(ln::lane<0>(moved), ln::lane<1>(moved), ln::lane<2>(moved), r);
    gather_group(ctx, base, g, view, group, local, &world);
  }
  ctx.r3 = static_cast<uint32_t>(g.n);
}
