// The bet cursor's frame. It follows the selected spot: to a near spot it
// glides, shortening its horizontal distance along the line from the spot
// through itself (the direction taken in the game's integer angle units)
// and easing its height; a spot too far away, a cursor already close, or a
// snap request from the navigation puts it on the spot at once.
#include "minigames/casino_games/bet_cursor.h"

#include <cmath>

#include "minigames/casino_games/roulette_record.h"
#include "velra_pch.h"

namespace {

namespace cg = velra::game::casino_games;

constexpr uint32_t kSelectedSpot = cg::kRouletteRecord + 19299;

constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kNearDistance = 0x8228996C;  // closer: on the spot
constexpr uint32_t kJumpDistance = 0x820BD90C;  // further: jump; also the glide's step limit
constexpr uint32_t kGlideDivisor = 0x821CE4A4;
constexpr uint32_t kGlideSide = 0x8228B9B0;
constexpr uint32_t kToAngleUnits = 0x823EB94C;
constexpr uint32_t kFromAngleUnits = 0x823EB9AC;

float image_f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }

// One approach step of the glide towards `goal`.
float approach(PPCContext& ctx, uint8_t* base, float value, float goal) {
  ctx.f1 = value;
  ctx.f2 = goal;
  ctx.f3 = image_f32(base, kNearDistance);
  ctx.f4 = image_f32(base, kGlideDivisor);
  ctx.f5 = image_f32(base, kJumpDistance);
  sub_82417358(ctx, base);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// ---- Cursor frame; no arguments.
PPC_FUNC_IMPL(__imp__sub_824528D0) {
  auto& c = guest::at<cg::BetCursor>(base, cg::kBetCursor);
  const uint8_t selected = guest::load_u8(base, kSelectedSpot);
  if (selected != c.target_spot) {
    c.target_spot = selected;
    const uint32_t entry = cg::kSpotPositionTable + 16 * selected;
    for (uint32_t i = 0; i < 3; ++i) c.target[i] = image_f32(base, entry + 4 * i);
  }
  const float x = c.position[0], y = c.position[1], z = c.position[2];
  const float tx = c.target[0], ty = c.target[1], tz = c.target[2];
  const float dx = tx - x, dy = ty - y, dz = tz - z;
  const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  c.moving = dist > image_f32(base, kNearDistance) ? 1 : 0;
  c.jump = dist > image_f32(base, kJumpDistance) ? 1 : 0;

  if (c.moving != 1 || c.jump != 0 || c.snap != 0) {
    for (uint32_t i = 0; i < 4; ++i) c.position[i] = c.target[i].get();
    return;
  }
  const float hx = x - tx, hz = z - tz;
  const float h = std::sqrt(hx * hx + hz * hz);
  if (h > image_f32(base, kZero)) {
    ctx.f1 = dz;
    ctx.f2 = image_f32(base, kGlideSide) * dx;
    sub_829ECD18(ctx, base);
    const float theta = static_cast<float>(ctx.f1);
    const int32_t a = guest::to_s32(theta * image_f32(base, kToAngleUnits));
    const float shortened = approach(ctx, base, h, image_f32(base, kZero));
    const float phi = static_cast<float>(a) * image_f32(base, kFromAngleUnits);
    ctx.f1 = phi;
    sub_829ECF20(ctx, base);
    const auto cosine = static_cast<float>(ctx.f1);
    ctx.f1 = phi;
    sub_829ECE48(ctx, base);
    const auto sine = static_cast<float>(ctx.f1);
    c.position[0] = tx + cosine * shortened;
    c.position[2] = tz - sine * shortened;
  }
  c.position[1] = approach(ctx, base, y, ty);
}
