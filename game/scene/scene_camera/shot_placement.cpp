// Placement of a preset shot: two anchor points offset and clamped into
// rectangles, the direction between them limited to a sector, and the second
// point moved outwards along it with a height offset.
#include "platform/crt/crt.h"
#include "scene/scene_timeline/camera_math.h"

namespace {

using velra::crt::math_unary;

constexpr uint32_t kSideWord = 0x839528C0;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kMirror = 0x8228B9B0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kAngleScale = 0x823EB8DC;
constexpr uint32_t kMirrorAngle = 0x82E71B24;
constexpr uint32_t kUpperWrap = 0x82064320, kLowerWrap = 0x823EB8E8;
constexpr uint32_t kTurn = 0x821E0854;

// Where one anchor's description lies in the shot record.
struct AnchorFields {
  uint32_t selector, keep_height, offset, bounds;
};
constexpr AnchorFields kFirst{0x1C, 0x20, 0x30, 0x40}, kSecond{0x50, 0x54, 0x60, 0x70};
constexpr uint32_t kElevation = 0x84, kSectorLow = 0x88, kSectorHigh = 0x8C, kDistance = 0x90;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// Anchor point at `out`: chosen by selector, height forced unless kept,
// offset by the mirrored offset vector, then clamped into the mirrored
// rectangle.
void place_anchor(PPCContext& ctx, uint8_t* base, uint32_t out, uint32_t shot,
                  const AnchorFields& at, const float (&scale)[4]) {
  using velra::game::scene_timeline::lane_add;
  using velra::game::scene_timeline::lane_mul;
  ctx.r3 = guest::load_u32(base, shot + at.selector);
  sub_8242F0D0(ctx, base);
  guest::store_v128(base, out, ctx.v[1]);
  float p[4];
  for (int i = 0; i < 4; ++i) p[i] = guest::v128_element(ctx.v[1], i);
  if (guest::load_u32(base, shot + at.keep_height) == 0) p[1] = f32(base, kRest);
  for (uint32_t i = 0; i < 4; ++i) {
    p[i] = lane_add(lane_mul(f32(base, shot + at.offset + 4 * i), scale[i]), p[i]);
    guest::store_f32(base, out + 4 * i, p[i]);
  }
  ctx.r3 = out;
  ctx.f1 = f32(base, shot + at.bounds) * scale[0];
  ctx.f2 = f32(base, shot + at.bounds + 4) * scale[0];
  ctx.f3 = f32(base, shot + at.bounds + 8) * scale[2];
  ctx.f4 = f32(base, shot + at.bounds + 12) * scale[2];
  sub_8242F1E0(ctx, base);
}

}  // namespace

// r3 = output {first point, second point, done word}, r4 = shot description,
// r5 = z-mirror flag (taken XOR the side word), r6 = x-mirror flag; returns
// r3 = the output.
PPC_FUNC_IMPL(__imp__sub_8242F250) {
  guest::Frame frame(ctx, base, 176);
  const uint32_t out = guest::r32(ctx.r3), shot = guest::r32(ctx.r4);
  const bool mirror_z = (guest::r32(ctx.r5) ^ guest::load_u32(base, kSideWord)) != 0;
  const bool mirror_x = guest::r32(ctx.r6) != 0;
  const float unit = f32(base, kUnit);
  const float mirrored = unit * f32(base, kMirror);
  const float scale[4] = {mirror_x ? mirrored : unit, unit, mirror_z ? mirrored : unit,
                          f32(base, kRest)};

  place_anchor(ctx, base, out, shot, kFirst, scale);
  place_anchor(ctx, base, out + 0x10, shot, kSecond, scale);

  const float lo = f32(base, shot + kSectorLow), hi = f32(base, shot + kSectorHigh);
  float middle = f32(base, kHalf) * (lo + hi);
  if (mirror_x) middle = -middle;
  if (mirror_z) middle = f32(base, kMirrorAngle) - middle;
  const float half = f32(base, kAngleScale) * (f32(base, kHalf) * (hi - lo));
  const float mid = f32(base, kAngleScale) * middle;

  ctx.f1 = f32(base, out + 0x10) - f32(base, out);
  ctx.f2 = f32(base, out + 0x18) - f32(base, out + 8);
  sub_829ECD18(ctx, base);
  float d = static_cast<float>(ctx.f1) - mid;
  while (d > f32(base, kUpperWrap)) d = d - f32(base, kTurn);
  while (d < f32(base, kLowerWrap)) d = d + f32(base, kTurn);
  if (d < -half) {
    d = -half;
  } else if (d > half) {
    d = half;
  }
  const float yaw = d + mid;

  const float reach = f32(base, shot + kDistance);
  const float sx = math_unary(ctx, base, sub_829ECE48, yaw);
  guest::store_f32(base, out + 0x10, guest::fma(sx, reach, f32(base, out + 0x10)));
  const float elevation = f32(base, shot + kElevation) * f32(base, kAngleScale);
  const float sy = math_unary(ctx, base, sub_829ECE48, elevation);
  guest::store_f32(base, out + 0x14, guest::fma(sy, reach, f32(base, out + 0x14)));
  guest::store_u32(base, out + 0x20, 1);
  const float cz = math_unary(ctx, base, sub_829ECF20, yaw);
  guest::store_f32(base, out + 0x18, guest::fma(cz, reach, f32(base, out + 0x18)));
  ctx.r3 = out;
}
