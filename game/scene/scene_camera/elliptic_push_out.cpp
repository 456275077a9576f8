// Push-out of a camera point from one obstacle shaped as an upright elliptic
// cylinder: a point inside it (and not above its top) is moved outward, in
// its direction from the axis, onto the elliptic wall.
#include <array>

#include "scene/scene_timeline/camera_math.h"

namespace {

using velra::game::scene_timeline::lane_add;
using velra::game::scene_timeline::lane_fma;
using velra::game::scene_timeline::lane_length3;
using velra::game::scene_timeline::lane_mul;
using velra::game::scene_timeline::lane_refined_rsqrt;
using velra::game::scene_timeline::lane_sub;
using velra::game::scene_timeline::math_unary;

using Vec = std::array<float, 4>;
using Rows = std::array<Vec, 4>;

constexpr uint32_t kRest = 0x823E9434;  // K0, the flat height of the test

// CamObstacle: 32 bytes.
constexpr uint32_t kCentre = 0, kRadiusX = 16, kRadiusZ = 20, kTurn = 24, kTop = 28;

Vec from_v128(const guest::v128& v) {
  return {guest::v128_element(v, 0), guest::v128_element(v, 1), guest::v128_element(v, 2),
          guest::v128_element(v, 3)};
}
Vec load_vec(const uint8_t* base, uint32_t address) {
  return from_v128(guest::load_v128(base, address));
}
Vec sub(const Vec& a, const Vec& b) {
  return {lane_sub(a[0], b[0]), lane_sub(a[1], b[1]), lane_sub(a[2], b[2]), lane_sub(a[3], b[3])};
}
Vec add(const Vec& a, const Vec& b) {
  return {lane_add(a[0], b[0]), lane_add(a[1], b[1]), lane_add(a[2], b[2]), lane_add(a[3], b[3])};
}

// The rotation about Y through `angle`, built in the stack scratch.
Rows rotation_y(PPCContext& ctx, uint8_t* base, uint32_t scratch, float angle) {
  ctx.r3 = scratch;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  Rows m;
  for (uint32_t r = 0; r < 4; ++r) m[r] = load_vec(base, scratch + 16 * r);
  return m;
}
// Row vector times matrix: x row0 + y row1 + z row2 + w row3, lane by lane.
Vec transform(const Vec& v, const Rows& m) {
  Vec out;
  for (int i = 0; i < 4; ++i) {
    float s = lane_mul(v[0], m[0][i]);
    for (int r = 1; r < 4; ++r) s = lane_fma(v[r], m[r][i], s);
    out[i] = s;
  }
  return out;
}

// The angle of the unit direction (x, z) from the local x axis, through the
// game's arc cosine, negative on the negative z side.
float direction_angle(PPCContext& ctx, uint8_t* base, float x, float z) {
  guest::v128 v{};
  guest::v128_set_element(v, 0, x);
  ctx.v[1] = v;
  sub_8242A518(ctx, base);
  const float a = guest::v128_element(ctx.v[1], 0);
  return z < guest::load_f32(base, kRest) ? -a : a;
}

}  // namespace

namespace {

// The inside test and the wall point; true when P lies strictly inside.
bool push_out(PPCContext& ctx, uint8_t* base, uint32_t obstacle, uint32_t out, const Vec& p) {
  if (p[1] > guest::load_f32(base, obstacle + kTop)) return false;
  guest::Frame frame(ctx, base, 224);
  const float k0 = guest::load_f32(base, kRest);
  const Vec centre = load_vec(base, obstacle + kCentre);
  const float rx = guest::load_f32(base, obstacle + kRadiusX);
  const float rz = guest::load_f32(base, obstacle + kRadiusZ);
  const float turn = guest::load_f32(base, obstacle + kTurn);
  const Vec q{p[0], k0, p[2], p[3]};
  const float d = lane_length3(sub(centre, q));
  if (!(d < rx) && !(d < rz)) return false;

  const uint32_t scratch = frame.local(96);
  const Vec local = transform(sub(q, centre), rotation_y(ctx, base, scratch, -turn));
  const float sx = lane_mul(local[0], rz), sz = lane_mul(local[2], rx);
  const float unit = lane_refined_rsqrt(lane_fma(sz, sz, lane_mul(sx, sx)));
  const float a = direction_angle(ctx, base, lane_mul(sx, unit), sz);
  const float c = math_unary(ctx, base, sub_829ECF20, a);
  const float s = math_unary(ctx, base, sub_829ECE48, a);
  const Vec wall{rx * c, k0, rz * s, k0};
  if (!(lane_length3(wall) > d)) return false;  // on the wall or outside: not moved
  if (out == 0) return true;
  const Vec w = add(transform(wall, rotation_y(ctx, base, scratch, turn)), centre);
  guest::v128 v{};
  for (int i = 0; i < 4; ++i) guest::v128_set_element(v, i, w[i]);
  guest::store_v128(base, out, v);
  return true;
}

}  // namespace

// ---- r3 = CamObstacle {+0 centre, +16 radius x, +20 radius z, +24 turn about
// Y, +28 top}, r4 = 16-byte output or 0, v1 = point P. r3 = 1 when P lies
// strictly inside the cylinder and not above its top; then the wall point in
// P's direction from the axis (P's height taken as K0, the centre's kept) is
// written to r4 unless r4 is 0. Otherwise r3 = 0 and nothing is written.
PPC_FUNC_IMPL(__imp__sub_8242C0A0) {
  const uint32_t obstacle = guest::r32(ctx.r3), out = guest::r32(ctx.r4);
  ctx.r3 = push_out(ctx, base, obstacle, out, from_v128(ctx.v[1])) ? 1 : 0;
}
