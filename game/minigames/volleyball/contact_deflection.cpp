// The random deflection that ends two of the ball's contact responses: a
// contact argument below one is the chance that the contact holds; a random
// draw above it sends the ball back the way it came, with the speeds of one
// of two parameter records of the game image (a high reach of the contact
// player takes the second), no faster than the ball came in.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kNegativeChance = 0x823EB800;  // PN, a double
constexpr uint32_t kFullChance = 0x823EB870;      // PX, a double
constexpr uint32_t kSpeedLimitFactor = 0x82200B40;
constexpr uint32_t kLargestSpeedLimit = 0x8228BBA8;
constexpr uint32_t kHighReachDeflection = 0x82AEEBF4;  // R1
constexpr uint32_t kDeflection = 0x82AEEABC;           // R0

// One record: the horizontal speed, the vertical speed and the share of the
// previous frame's velocity carried over.
struct DeflectionRecord {
  be<float> speed;
  be<float> vertical;
  be<float> carry;
};
static_assert(sizeof(DeflectionRecord) == 12);

// The frame and the offset of the new velocity on the stack.
constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kVelocity = 0x50;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void scale_to(PPCContext& ctx, uint8_t* base, uint32_t vector, float length) {
  ctx.r3 = vector;
  ctx.f1 = length;
  sub_8262C2A0(ctx, base);
}

}  // namespace

// r3 = the ball record, f1 = the contact argument.
PPC_FUNC_IMPL(__imp__sub_826838B8) {
  const guest::CallsFrom calls(ctx, 0x826838B8);
  const uint32_t ball_address = guest::r32(ctx.r3);
  const float x = static_cast<float>(ctx.f1);
  const float one = image(base, kUnitFloat);
  if (!(x < one)) return;
  double chance = x >= 0.0f ? static_cast<double>(x) : guest::load_f64(base, kNegativeChance);
  if (chance - one >= 0.0) chance = guest::load_f64(base, kFullChance);
  sub_8250BDE8(ctx, base);
  if (!(ctx.f1 > chance)) return;

  const VolleyBallState& now = guest::at<VolleyBallState>(base, ball_address);
  const VolleyBallState& before = guest::at<VolleyBallState>(base, kBallSnapshot);
  const uint8_t i = ball(base).contact_player;
  const auto& record =
      guest::at<VolleyPlayerRecord>(base, kPlayerRecords + sizeof(VolleyPlayerRecord) * i);
  const bool high_reach =
      (record.reach == 2 || record.reach == 3) && (record.band == 3 || record.band == 4);
  const auto& r =
      guest::at<DeflectionRecord>(base, high_reach ? kHighReachDeflection : kDeflection);

  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t u = frame.local(kVelocity);
  const float zero = image(base, kNeutralFloat);
  float ux = -now.velocity.x.get();
  float uz = -now.velocity.z.get();
  // The contact team's end of the court bounds the reversed z: at end 0 it
  // is at most K0, at end 1 at least K0.
  const uint32_t side = kSideWord(base).get() ^ (i & 1u);
  if (side == 0 && uz > zero) uz = zero;
  if (side == 1 && uz < zero) uz = zero;
  guest::store_f32(base, u, ux);
  guest::store_f32(base, u + 4, zero);
  guest::store_f32(base, u + 8, uz);
  scale_to(ctx, base, u, r.speed);

  ux = guest::load_f32(base, u);
  uz = guest::load_f32(base, u + 8);
  const float uy = r.vertical;
  const float carry = r.carry;
  uz = uz + before.velocity.z.get() * carry;
  ux = ux + before.velocity.x.get() * carry;
  guest::store_f32(base, u, ux);
  guest::store_f32(base, u + 4, uy);
  guest::store_f32(base, u + 8, uz);

  float limit = before.speed.get() * image(base, kSpeedLimitFactor);
  const float largest = image(base, kLargestSpeedLimit);
  if (limit > largest) limit = largest;
  const float length = std::sqrt(guest::fma(ux, ux, guest::fma(uz, uz, uy * uy)));
  if (!(limit > length)) scale_to(ctx, base, u, limit);

  ctx.f1 = guest::load_f32(base, u);
  ctx.f2 = guest::load_f32(base, u + 4);
  ctx.f3 = guest::load_f32(base, u + 8);
  sub_82684D80(ctx, base);
}
