// Static initialisers that compute a global straight from other globals with
// the axis-rotation builders: the oriented placement matrix at 0x83C6C110 and
// the turned unit direction at 0x83C72C40. Their inputs are written by
// initialisers that run earlier in the table.
#include <cmath>

#include "core/engine/shader_state.h"
#include "platform/crt/crt.h"
#include "init/game_globals/initialiser_rows.h"
#include "velra_pch.h"

using velra::game::game_globals::register_exit;

namespace {

using velra::game::engine::Mat4;

constexpr uint32_t kPlacementMatrix = 0x83C6C110;
constexpr uint32_t kPlacementAngles = 0x83C6BEC0;
constexpr uint32_t kPlacementPosition = 0x83C67EC0;

constexpr uint32_t kTurnedDirection = 0x83C72C40;
constexpr uint32_t kPointA = 0x83C6D780;
constexpr uint32_t kPointB = 0x83C71FF0;
constexpr uint32_t kTurnAngle = 0x8228B9A4;

// One axis rotation built by `builder` into the 16-byte aligned stack buffer
// `buffer` from the angle float at `angle`; the matrix is read at the
// returned r3.
Mat4 axis_rotation(PPCContext& ctx, uint8_t* base, void (*builder)(PPCContext&, uint8_t*),
                   uint32_t angle, uint32_t buffer) {
  velra::crt::enter_scalar_mode(ctx);
  ctx.f1 = guest::load_f32(base, angle);
  ctx.r3 = buffer;
  builder(ctx, base);
  return velra::game::engine::load_mat4(base, guest::r32(ctx.r3));
}

float flushed(float v) { return guest::flush_denormal(v); }

}  // namespace

// Rx(ax) Ry(ay) Rz(az) from the stored angle triple, with the stored position
// as row 3 ({x, y, z, 1}: the position's fourth float is not used).
PPC_FUNC_IMPL(__imp__sub_82A49FA0) {
  const uint64_t saved_r31 = ctx.r31;
  {
    guest::Frame frame(ctx, base, 240);
    const guest::v128 position = guest::load_v128(base, kPlacementPosition);
    ctx.r31 = kPlacementAngles;
    const uint32_t buffer = frame.local(96);
    const Mat4 rz = axis_rotation(ctx, base, sub_82417B28, kPlacementAngles + 8, buffer);
    const Mat4 ry = axis_rotation(ctx, base, sub_82417A58, kPlacementAngles + 4, buffer);
    const Mat4 rx = axis_rotation(ctx, base, sub_82417988, kPlacementAngles + 0, buffer);
    using velra::game::engine::multiply;
    Mat4 m = multiply(multiply(rx, ry), rz);
    for (int i = 0; i < 3; ++i) m.m[3][i] = guest::v128_element(position, i);
    m.m[3][3] = 1.0f;
    velra::game::engine::store_mat4(base, kPlacementMatrix, m);
  }
  ctx.r31 = saved_r31;
}

// The offset of point B from point A turned about Y by the image's angle and
// scaled to unit length over x, y and z (the fourth component is scaled
// alike); a zero length leaves all four components zero.
PPC_FUNC_IMPL(__imp__sub_82A4A948) {
  guest::Frame frame(ctx, base, 160);
  float d[4];
  for (int i = 0; i < 4; ++i) {
    d[i] = flushed(flushed(guest::load_f32(base, kPointB + 4 * i)) -
                   flushed(guest::load_f32(base, kPointA + 4 * i)));
  }
  const Mat4 ry = axis_rotation(ctx, base, sub_82417A58, kTurnAngle, frame.local(80));
  float j[4];
  for (int i = 0; i < 4; ++i) {
    float acc = flushed(ry.m[3][i]);
    acc = flushed(acc + flushed(ry.m[2][i] * d[2]));
    acc = flushed(acc + flushed(ry.m[1][i] * d[1]));
    acc = flushed(acc + flushed(ry.m[0][i] * d[0]));
    j[i] = acc;
  }
  const float s =
      flushed(flushed(flushed(j[0] * j[0]) + flushed(j[1] * j[1])) + flushed(j[2] * j[2]));
  const float q = flushed(1.0f / flushed(std::sqrt(s)));
  const float half_s = flushed(0.5f * s);
  const float refined = flushed(q - flushed(q * flushed(flushed(flushed(q * q) * half_s) - 0.5f)));
  guest::v128 out{};
  for (int i = 0; i < 4; ++i) guest::v128_set_element(out, i, s == 0.0f ? s : j[i] * refined);
  guest::store_v128(base, kTurnedDirection, out);
}

// The lone placement head of a group-5 scene object, built by its class
// constructor; its exit routine is empty.
PPC_FUNC_IMPL(__imp__sub_82A57450) {
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = 0x83C7CF70;
  sub_82611E50(ctx, base);
  register_exit(ctx, base, 0x82A72550);
}

// The five 512-byte actors of the group-2 scene, built in array order by their
// class constructor; the exit routine registered after them is empty.
PPC_FUNC_IMPL(__imp__sub_82A43C88) {
  const uint64_t saved_r30 = ctx.r30, saved_r31 = ctx.r31;
  {
    guest::Frame frame(ctx, base, 112);
    ctx.r30 = 0x83C555C0;
    ctx.r31 = 4;
    do {
      ctx.r3 = ctx.r30;
      sub_825E26F8(ctx, base);
      ctx.r30 = guest::r32(ctx.r30) + 512;
      ctx.r31 = static_cast<uint32_t>(guest::r32(ctx.r31) - 1);
    } while (static_cast<int32_t>(guest::r32(ctx.r31)) >= 0);
    register_exit(ctx, base, 0x82A72368);
  }
  ctx.r30 = saved_r30;
  ctx.r31 = saved_r31;
}

// The four spinning model records at 0x83C75A60: position and rotation
// vectors (lane w the image's zero), the spin's start values and the model
// slot. Every float word is copied unchanged from its image constant.
PPC_FUNC_IMPL(__imp__sub_82A53550) {
  struct Source {
    uint32_t position[3], rotation[3], phase, period;
  };
  static constexpr Source kRecords[4] = {
      {{0x823F1894, 0x823F1898, 0x823F189C},
       {0x823F18A0, 0x823F18A4, 0x823F18A8},
       0x823E9438,
       0x822002C8},
      {{0x823F1878, 0x823F187C, 0x823F1880},
       {0x823F1888, 0x823F188C, 0x823F1890},
       0x821CE47C,
       0x823EC5C0},
      {{0x823F1860, 0x823F1864, 0x823F1868},
       {0x823F186C, 0x823F1870, 0x823F1874},
       0x821CE540,
       0x822002C8},
      {{0x823F184C, 0x823F1850, 0x823F1854},
       {0x823F1858, 0x823E9434, 0x823F185C},
       0x823EC7A4,
       0x821E3090},
  };
  constexpr uint32_t kTable = 0x83C75A60, kZero = 0x823E9434;
  const auto word = [base](uint32_t address) { return guest::load_u32(base, address); };
  for (uint32_t i = 0; i < 4; ++i) {
    const Source& s = kRecords[i];
    const uint32_t record = kTable + 64 * i;
    for (uint32_t l = 0; l < 3; ++l) {
      guest::store_u32(base, record + 4 * l, word(s.position[l]));
      guest::store_u32(base, record + 16 + 4 * l, word(s.rotation[l]));
    }
    guest::store_u32(base, record + 12, word(kZero));
    guest::store_u32(base, record + 28, word(kZero));
    guest::store_u32(base, record + 32, word(s.phase));
    guest::store_u32(base, record + 36, word(s.period));
    guest::store_u32(base, record + 40, word(0x823F1838));
    guest::store_u32(base, record + 44, word(0x823F1884));
    guest::store_u32(base, record + 48, word(kZero));
    guest::store_u32(base, record + 52, word(s.phase));
    guest::store_u32(base, record + 56, i);
  }
}

namespace {

constexpr uint32_t kMaskSource = 0x83C81810;

// mask x source + addend per element with mask {U, K, U, K} and addend K:
// a vector product and a vector sum, denormals flushed to zero.
void store_masked_offset(PPCContext& ctx, uint8_t* base, uint32_t target) {
  velra::crt::enter_scalar_mode(ctx);
  const float k = guest::load_f32(base, 0x823E9434);
  const float u = guest::load_f32(base, 0x82063DE0);
  const float mask[4] = {u, k, u, k};
  guest::v128 out{};
  for (int i = 0; i < 4; ++i) {
    const float product =
        flushed(flushed(mask[i]) * flushed(guest::load_f32(base, kMaskSource + 4 * i)));
    guest::v128_set_element(out, i, product + flushed(k));
  }
  guest::store_v128(base, target, out);
}

// The identity with {m.x, m.y, m.z, 1} as row 3.
void store_offset_translation(uint8_t* base, uint32_t masked, uint32_t target) {
  Mat4 m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (int i = 0; i < 3; ++i) m.m[3][i] = guest::load_f32(base, masked + 4 * i);
  velra::game::engine::store_mat4(base, target, m);
}

}  // namespace

PPC_FUNC_IMPL(__imp__sub_82A56648) { store_masked_offset(ctx, base, 0x83C81140); }
PPC_FUNC_IMPL(__imp__sub_82A566F0) { store_masked_offset(ctx, base, 0x83C7D140); }
PPC_FUNC_IMPL(__imp__sub_82A56798) { store_offset_translation(base, 0x83C81140, 0x83C81830); }
PPC_FUNC_IMPL(__imp__sub_82A56820) { store_offset_translation(base, 0x83C7D140, 0x83C7D1E0); }

namespace {

// m with row 3 multiplied through T(t): the identity with (t.x, t.y, t.z, 1)
// as row 3, t the first three floats at `translation`.
Mat4 translated(uint8_t* base, const Mat4& m, uint32_t translation) {
  Mat4 t{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (int i = 0; i < 3; ++i) t.m[3][i] = guest::load_f32(base, translation + 4 * i);
  return velra::game::engine::multiply(m, t);
}

}  // namespace

// The Euler-angle matrix of the angle vector at 0x83C91B60, translated by
// the vector at 0x83C9AC10.
PPC_FUNC_IMPL(__imp__sub_82A5E850) {
  guest::Frame frame(ctx, base, 176);
  velra::game::engine::Vec4 angles;
  for (int i = 0; i < 4; ++i) angles[i] = guest::load_f32(base, 0x83C91B60 + 4 * i);
  ctx.r3 = frame.local(96);
  velra::game::engine::set_vreg(ctx, 1, angles);
  sub_82440050(ctx, base);
  const Mat4 e = velra::game::engine::load_mat4(base, frame.local(96));
  velra::game::engine::store_mat4(base, 0x83C9AB80, translated(base, e, 0x83C9AC10));
}

// Rx Ry Rz of the three stored angles, translated by the vector at 0x83C9AAB0.
PPC_FUNC_IMPL(__imp__sub_82A5EDC0) {
  guest::Frame frame(ctx, base, 176);
  const uint32_t buffer = frame.local(96);
  const Mat4 rz = axis_rotation(ctx, base, sub_82417B28, 0x83C9A3B8, buffer);
  const Mat4 ry = axis_rotation(ctx, base, sub_82417A58, 0x83C9A3B4, buffer);
  const Mat4 rx = axis_rotation(ctx, base, sub_82417988, 0x83C9A3B0, buffer);
  using velra::game::engine::multiply;
  velra::game::engine::store_mat4(base, 0x83C9ABD0,
                                  translated(base, multiply(multiply(rx, ry), rz), 0x83C9AAB0));
}

namespace {

// p x M for a point without w: rows 0 to 2 weighted by x, y, z and row 3
// added whole, one rounded vector product and sum after the other from z
// up, denormals flushed to zero.
void store_transformed_point(uint8_t* base, uint32_t matrix, const float (&p)[3], uint32_t target) {
  guest::v128 out{};
  for (int lane = 0; lane < 4; ++lane) {
    const auto m = [&](int row) {
      return flushed(guest::load_f32(base, matrix + 16 * row + 4 * lane));
    };
    float t = m(3);
    for (int row = 2; row >= 0; --row) t = flushed(flushed(flushed(p[row]) * m(row)) + t);
    guest::v128_set_element(out, lane, t);
  }
  guest::store_v128(base, target, out);
}

}  // namespace

// The scene's two chain points transformed by the Euler-angle matrix that an
// earlier initialiser stored at 0x83C9AB80.
PPC_FUNC_IMPL(__imp__sub_82A5EA50) {
  const float k = guest::load_f32(base, 0x823E9434);
  const float y = guest::load_f32(base, 0x823F207C);
  const float a[3] = {guest::load_f32(base, 0x823F2078), y, k};
  const float b[3] = {guest::load_f32(base, 0x821E083C), y, k};
  store_transformed_point(base, 0x83C9AB80, a, 0x83C9B650);
  store_transformed_point(base, 0x83C9AB80, b, 0x83C9B660);
}

// The four slots of the watercraft race block: slot words -1, active words
// and halfwords 0, the floats the image's zero word; its exit routine is
// empty.
PPC_FUNC_IMPL(__imp__sub_82A5F5E0) {
  constexpr uint32_t kBlock = 0x83CA0068;
  const uint32_t k = guest::load_u32(base, 0x823E9434);
  for (uint32_t s = 0; s < 4; ++s) {
    guest::store_u32(base, kBlock + 32 + 4 * s, k);
    guest::store_u32(base, kBlock + 0 + 4 * s, 0xFFFFFFFFu);
    guest::store_u32(base, kBlock + 48 + 4 * s, k);
    guest::store_u32(base, kBlock + 64 + 4 * s, k);
    guest::store_u16(base, kBlock + 84 + 2 * s, 0);
    guest::store_u32(base, kBlock + 16 + 4 * s, 0);
    guest::store_u32(base, kBlock + 80, k);
  }
  guest::Frame frame(ctx, base, 96);
  register_exit(ctx, base, 0x82A726A8);
}
