// The collision triangle gathering around a craft over a full stage: 34 wall
// groups of 24 triangles each, every bounding sphere reaching the query
// sphere and a third of each group's triangles within it, so the course's
// thirteen groups and the five moving-object groups (both objects turned and
// moved) fill the 128 entries and the last groups stop at their first hit.
// No scene triangles. The host reference applies the same formulas (sphere
// tests, the triangle's nearest point region by region, the normal rule, the
// moving groups' frames) to the same stage held as host-order floats.
//
// The pair is course_collision/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "guest_world.h"
#include "minigames/watercraft_race/course_stage_fixture.h"

namespace velra::bench {
namespace {

namespace stage = velra::test::course_stage;
using V3 = stage::V3;
using Triangle = stage::Triangle;
using M4 = std::array<std::array<float, 4>, 4>;

// The host side indexes its group list up to 33 without a check, so kGroups must not drop below
// 34. Eight triangles of each group come within reach: the 13 course groups give 104 entries, and
// the first three moving groups add the 24 that fill the buffer.
constexpr uint32_t kGroups = 34, kTrianglesPerGroup = 24, kCapacity = 128;
constexpr uint32_t kOut = kBufferA;
constexpr uint32_t kScene = 0x82E2DB50, kSceneClass = kBufferB, kOutsideCode = 0x82A79608;
constexpr uint32_t kStatus = 0x83CA4FD0;
// Course 4 is none of the special cases in host_gather (1, 12 and 16), so both optional slots of
// its group list stay empty.
constexpr int32_t kCourse = 4;
constexpr V3 kQuery{0.0f, 0.0f, 0.0f};
constexpr float kRadius = 1.5f, kFloorNormal = 0.5f;

// Triangle t of group g: a third of them 0.8 from the origin, the rest 3.
Triangle triangle(uint32_t g, uint32_t t) {
  const float angle = 6.2831853f * static_cast<float>(t) / kTrianglesPerGroup + 0.1f * g;
  const float reach = t % 3 == 0 ? 0.8f : 3.0f;
  const V3 c{reach * std::cos(angle), 0.3f * std::sin(static_cast<float>(g + t)),
             reach * std::sin(angle)};
  // The tilt decides the kind: the normal's |y| comes to 0.4 / sqrt(0.16 + tilt * tilt), about
  // 0.62 at tilt 0.5 and 0.47 at 0.75, so only a remainder of 3 falls below kFloorNormal and
  // yields kind 2.
  const float tilt = 0.25f * static_cast<float>((g + t) % 4);
  return {{{c[0] + 0.4f, c[1], c[2]}, {c[0], c[1] + tilt, c[2] + 0.4f}, {c[0] - 0.3f, c[1], c[2]}}};
}

// A turn about y and a move, and its inverse.
M4 frame(float turn, V3 move) {
  const float c = std::cos(turn), s = std::sin(turn);
  return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {move[0], move[1], move[2], 1}}};
}
M4 inverse_frame(float turn, V3 move) {
  const float c = std::cos(turn), s = std::sin(turn);
  // The transpose of the turn, then minus the move through it.
  const M4 r{{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}}};
  // Only three lanes of the last row are replaced, so out[3][3] stays 1. For object A the x lane
  // is -(0.1 * 0.955 + 0.1 * 0.296), about -0.125.
  M4 out = r;
  for (int j = 0; j < 3; ++j)
    out[3][j] = -(move[0] * r[0][j] + move[1] * r[1][j] + move[2] * r[2][j]);
  return out;
}
// Group 25 uses pair A, groups 30 to 33 use pair B. Both members of a pair need the same turn and
// move, since the query goes in through the inverse and the hit triangles come back through the
// frame.
const M4 kWorldA = frame(0.3f, {0.1f, 0.05f, -0.1f});
const M4 kInverseA = inverse_frame(0.3f, {0.1f, 0.05f, -0.1f});
const M4 kWorldB = frame(-0.5f, {-0.1f, 0.0f, 0.1f});
const M4 kInverseB = inverse_frame(-0.5f, {-0.1f, 0.0f, 0.1f});

uint8_t surface_class(uint32_t g) { return static_cast<uint8_t>(g % 40); }

// ---- Our side ----

void put_matrix(uint8_t* b, uint32_t a, const M4& m) {
  for (uint32_t i = 0; i < 16; ++i) guest::store_f32(b, a + 4 * i, m[i / 4][i % 4]);
}

void put_world(GuestWorld& world) {
  uint8_t* b = world.base;
  guest::store_f32(b, 0x823E9434, 0.0f);
  guest::store_f32(b, 0x82063DE0, 1.0f);
  guest::store_f32(b, 0x823EB93C, 1e-6f);
  stage::put_stage(b);
  guest::store_f32(b, 0x821CE444, kFloorNormal);
  for (uint32_t g = 0; g < kGroups; ++g) {
    std::vector<Triangle> triangles;
    for (uint32_t t = 0; t < kTrianglesPerGroup; ++t) triangles.push_back(triangle(g, t));
    // host_world repeats this centre, the 3.5 and the surface class, so a change here has to be
    // made there too.
    stage::put_group(b, g, {0, 0, 0}, 3.5f, triangles, surface_class(g));
  }
  guest::store_u32(b, 0x834D86B0, kCourse);
  guest::store_u32(b, kScene, kSceneClass);
  guest::store_u32(b, kSceneClass + 24, kOutsideCode);
  world.put_function(kOutsideCode, [](PPCContext& c, uint8_t*) { c.r3 = 1; });
  put_matrix(b, kStatus + 160, kWorldA);
  put_matrix(b, kStatus + 224, kInverseA);
  put_matrix(b, kStatus + 288, kWorldB);
  put_matrix(b, kStatus + 352, kInverseB);
}

uint32_t gather(GuestWorld& world) {
  PPCContext& ctx = world.ctx;
  for (int i = 0; i < 4; ++i) guest::v128_set_element(ctx.v[1], i, i < 3 ? kQuery[i] : kRadius);
  // r3 carries the output address in and the entry count out, so it has to be set again before
  // each call.
  ctx.r3 = kOut;
  ctx.r6 = 1;
  sub_8263A6C8(ctx, world.base);
  return guest::r32(ctx.r3);
}

// ---- Host reference ----

using V4 = std::array<float, 4>;

struct HostEntry {
  V4 a, b, c;
  uint32_t kind, mask;
};

struct HostGroup {
  std::vector<V3> vertices;
  std::vector<std::array<uint32_t, 3>> triangles;
  V4 sphere;
  uint32_t mask;
};

struct HostWorld {
  std::vector<HostGroup> groups;
  std::array<int32_t, 19> course_table{};
  std::array<HostEntry, kCapacity> out{};
  uint32_t count = 0;
};

HostWorld host_world() {
  HostWorld w;
  for (uint32_t g = 0; g < kGroups; ++g) {
    HostGroup group;
    for (uint32_t t = 0; t < kTrianglesPerGroup; ++t) {
      const Triangle tri = triangle(g, t);
      std::array<uint32_t, 3> triple{};
      for (uint32_t v = 0; v < 3; ++v) {
        triple[v] = static_cast<uint32_t>(group.vertices.size());
        group.vertices.push_back(tri[v]);
      }
      group.triangles.push_back(triple);
    }
    group.sphere = {0, 0, 0, 3.5f + 1.0f};
    const uint8_t c = surface_class(g);
    // A class with bit 32 set gets no mask bit: class 5 gives 32, class 33 gives 0.
    group.mask = (c & 32) != 0 ? 0 : 1u << (c & 31);
    w.groups.push_back(group);
  }
  return w;
}

// The fourth lane stays out of the sum because the query point carries its radius there.
float dot(const V4& a, const V4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V4 sub(const V4& a, const V4& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }
V4 step(const V4& a, float s, const V4& d) {
  return {a[0] + s * d[0], a[1] + s * d[1], a[2] + s * d[2], a[3] + s * d[3]};
}
V4 cross(const V4& a, const V4& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0], 0.0f};
}
// Takes p as a point with an implied fourth lane of 1. The frames here end in 1, so moved vertices
// come out with 1 in that lane while course vertices keep 0.
V4 through(const V4& p, const M4& m) {
  V4 out;
  for (int j = 0; j < 4; ++j) out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
  return out;
}

// The nearest point of the triangle, region by region.
V4 closest(const V4& p, const V4& a, const V4& b, const V4& c) {
  const V4 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const float d1 = dot(ab, ap), d2 = dot(ap, ac);
  if (d1 <= 0 && d2 <= 0) return a;
  const V4 bp = sub(p, b);
  const float d3 = dot(ab, bp), d4 = dot(bp, ac);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d2 * d3;
  // d1 - d3 equals the squared length of ab, so the quotient is the fraction along that edge. With
  // a at the origin, b = (2, 0, 0), c = (0, 2, 0) and p = (0.5, -1, 0), d1 = 1 and d3 = -3 give
  // 1/4, the point (0.5, 0, 0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return step(a, d1 / (d1 - d3), ab);
  const V4 cp = sub(p, c);
  const float d5 = dot(ab, cp), d6 = dot(cp, ac);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return step(a, d2 / (d2 - d6), ac);
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
    return step(b, (d4 - d3) / ((d5 - d6) + (d4 - d3)), sub(c, b));
  // The corner and edge regions are ruled out by now, so the weights only need scaling to a sum of
  // 1. In the same triangle p = (0.5, 0.5, 1) gives va = 8 and vb = vc = 4, hence k = 1/16 and the
  // point (0.5, 0.5, 0).
  const float k = 1.0f / (va + vb + vc);
  return step(step(a, vb * k, ab), vc * k, ac);
}

uint32_t kind_of(const V4& a, const V4& b, const V4& c) {
  const V4 n = cross(sub(b, a), sub(c, a));
  const float s = dot(n, n);
  // A triangle without area has no normal; taking y as 0 avoids the division and makes it kind 2.
  const float y = s == 0.0f ? 0.0f : n[1] / std::sqrt(s);
  return std::fabs(y) > kFloorNormal ? 1 : 2;
}

void host_group(HostWorld& w, uint32_t g, const V4& p, const M4* to_world) {
  const HostGroup& group = w.groups[g];
  const float r = p[3];
  const V4 to_centre = sub(group.sphere, p);
  const float reach = group.sphere[3] + r;
  // The strict test means that spheres which just touch do not count.
  if (!(dot(to_centre, to_centre) < reach * reach)) return;
  for (const auto& triple : group.triangles) {
    V4 v[3];
    for (int i = 0; i < 3; ++i) {
      const V3& s = group.vertices[triple[i]];
      v[i] = {s[0], s[1], s[2], 0.0f};
    }
    const V4 d = sub(closest(p, v[0], v[1], v[2]), p);
    if (!(dot(d, d) < r * r)) continue;
    // The room check follows the hit test, so a full buffer is noticed only at the next hit.
    // Groups 32 and 33 each test triangle 0, hit, and leave here.
    if (w.count >= kCapacity) return;
    HostEntry& e = w.out[w.count++];
    if (to_world == nullptr) {
      e = {v[0], v[1], v[2], kind_of(v[0], v[1], v[2]), group.mask};
    } else {
      e = {through(v[0], *to_world), through(v[1], *to_world), through(v[2], *to_world), 2,
           group.mask};
    }
  }
}

void host_gather(HostWorld& w) {
  w.count = 0;
  const V4 p{kQuery[0], kQuery[1], kQuery[2], kRadius};
  const int32_t course = kCourse;
  const int32_t first = w.course_table[course] == 1 ? 12 : 0;
  int32_t list[15];
  for (int32_t i = 0; i < 12; ++i) list[i] = first + i;
  list[12] = 24;
  list[13] = course == 1 ? 29 : -1;
  list[14] = course == 1 ? -1 : (course == 12 || course == 16 ? 28 : -1);
  for (const int32_t g : list)
    if (g >= 0) host_group(w, static_cast<uint32_t>(g), p, nullptr);
  // The order is part of the result: entries are compared one by one, and whichever groups come
  // last find the buffer full.
  for (const uint32_t g : {25u, 30u, 31u, 32u, 33u}) {
    const bool a = g == 25;
    V4 local = through(p, a ? kInverseA : kInverseB);
    // through() left 1 in this lane, which would shrink the query radius from 1.5 to 1.
    local[3] = kRadius;
    host_group(w, g, local, a ? &kWorldA : &kWorldB);
  }
}

// ---- Agreement of the two sides ----

bool near(float ours, float host) {
  return std::fabs(ours - host) <= 1e-4f * std::fmax(1.0f, std::fabs(host));
}

const char* difference(const GuestWorld& world, uint32_t n, const HostWorld& w) {
  if (n != w.count) return "the entry counts";
  // Equal but smaller counts would agree and yet leave the full-buffer path out of the
  // measurement.
  if (n != kCapacity) return "the filling of all 128 entries";
  for (uint32_t e = 0; e < n; ++e) {
    const uint32_t at = kOut + 64 * e;
    const HostEntry& h = w.out[e];
    const V4* vertices[] = {&h.a, &h.b, &h.c};
    for (uint32_t v = 0; v < 3; ++v)
      for (uint32_t l = 0; l < 4; ++l)
        if (!near(guest::load_f32(world.base, at + 16 * v + 4 * l), (*vertices[v])[l]))
          return "the vertices";
    if (guest::load_u32(world.base, at + 48) != h.kind) return "the kinds";
    if (guest::load_u32(world.base, at + 52) != h.mask) return "the surface masks";
  }
  return nullptr;
}

void CourseCollision_Ours(benchmark::State& state) {
  GuestWorld world;
  put_world(world);
  HostWorld host = host_world();
  const uint32_t n = gather(world);
  host_gather(host);
  if (const char* what = difference(world, n, host)) {
    const std::string message = std::string(what) + " differ from the host reference";
    state.SkipWithError(message.c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(gather(world));
    benchmark::ClobberMemory();
  }
}

void CourseCollision_Host(benchmark::State& state) {
  HostWorld host = host_world();
  for (auto _ : state) {
    host_gather(host);
    benchmark::DoNotOptimize(host);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(CourseCollision_Ours)->Name("course_collision/ours");
BENCHMARK(CourseCollision_Host)->Name("course_collision/host");

}  // namespace velra::bench
