// The ball's response to a touch of the net. After the ball has moved in a
// frame, a crossing of the net plane that touches the net puts the ball back
// on the crossing point and gives it a new flight: a ball that meets the net
// is damped and bounded, one rising through the low band is scattered at
// random, and one coming down through the tape band goes to one of the
// net-tape outcome handlers, picked at random with weights that depend on
// the contact that sent it. The touch is published for the scene's impact
// wobble and raises the ball event.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kFactorA = 0x8228A5C0;      // A: also the largest length of a bounce
constexpr uint32_t kFactorB = 0x8228BBA8;      // B
constexpr uint32_t kFactorZ = 0x821CE80C;      // CZ
constexpr uint32_t kFactorY = 0x821CD814;      // CY
constexpr uint32_t kLargestRise = 0x821CE4B8;  // VYMAX

// Net-tape weight lists (u32 weights ended by 0xFFFFFFFF, 20 bytes a list).
constexpr uint32_t kTapeWeights = 0x82AEE5A4;        // contact action not 5
constexpr uint32_t kAttackWeights = 0x82AED964;      // action 5
constexpr uint32_t kJumpFourWeights = 0x82AEE194;    // action 5, jump kind 4
constexpr uint32_t kNearWeightsByJump = 0x82B11CE0;  // per-character lists, by jump kind
constexpr uint32_t kFarWeightsByJump = 0x82B11D50;
constexpr uint32_t kWeightListSize = 20;
constexpr uint32_t kTapeHandlers = 0x82B11EE0;  // four guest routines

constexpr uint32_t kGirlIndex = 0x82BE4B58;    // u8 by character code
constexpr uint32_t kGirlRecords = 0x82AE3238;  // 16 bytes a girl
constexpr uint32_t kGirlReach = 4;             // f32: reach distance W

constexpr uint8_t kAttackAction = 5;
constexpr int8_t kJumpFour = 4;
constexpr int32_t kPerCharacterLists = 1;

enum : uint32_t { kMeetsNet = 1, kTapeBand = 2, kLowBand = 3 };
enum : uint32_t { kNetHitEvent = 9, kTapeEvent = 10 };

constexpr uint32_t kFrameSize = 0x80;
constexpr uint32_t kCrossing = 0x50;  // the crossing point
constexpr uint32_t kBounce = 0x60;    // four floats: the bounded velocity

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

float draw(PPCContext& ctx, uint8_t* base) {
  sub_8250BDE8(ctx, base);
  return static_cast<float>(ctx.f1);
}

void relaunch(PPCContext& ctx, uint8_t* base, float vx, float vy, float vz) {
  ctx.f1 = vx;
  ctx.f2 = vy;
  ctx.f3 = vz;
  sub_82684D80(ctx, base);
}

// The weight list of the net-tape outcomes for the contact that sent the
// ball.
uint32_t tape_weights(uint8_t* base) {
  const VolleyBallState& b = ball(base);
  if (b.contact_code != kAttackAction) return kTapeWeights;
  const auto& attack = guest::at<VolleyAttackRecord>(base, kAttackRecord);
  const int32_t jump = attack.jump_kind;
  if (attack.list_selector.get() != kPerCharacterLists) {
    return jump == kJumpFour ? kJumpFourWeights : kAttackWeights;
  }
  const uint8_t girl = guest::load_u8(base, kGirlIndex + character(base, attack.attacker).code);
  const float reach = image(base, kGirlRecords + 16u * girl + kGirlReach);
  const uint32_t lists =
      std::fabs(b.origin.z.get()) > reach ? kFarWeightsByJump : kNearWeightsByJump;
  return lists + static_cast<uint32_t>(jump * static_cast<int32_t>(kWeightListSize));
}

}  // namespace

// r3 = this frame's crossing class; a touch of the net (classes 1 to 3) puts
// the ball on the crossing point and relaunches it. A ball down through the
// tape band answers 2 when its outcome handler said so, else 1.
PPC_FUNC_IMPL(__imp__sub_82685570) {
  const guest::CallsFrom calls(ctx, 0x82685570);
  sub_826853D0(ctx, base);
  const auto crossing = static_cast<uint32_t>(ctx.r3);
  if (crossing != kMeetsNet && crossing != kTapeBand && crossing != kLowBand) {
    ctx.r3 = crossing;
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  VolleyBallState& b = ball(base);
  const uint32_t x = frame.local(kCrossing);
  ctx.r3 = ball_field(offsetof(VolleyBallState, previous));
  ctx.r4 = kBallState;
  ctx.r5 = x;
  sub_82685AC0(ctx, base);
  guest::copy_guest(base, kBallState, x, sizeof(VolleyVec3));
  const float vx = b.velocity.x, vy = b.velocity.y, vz = b.velocity.z;
  const float a = image(base, kFactorA);
  const float k0 = image(base, kNeutralFloat);

  uint32_t result = crossing;
  uint32_t event = kTapeEvent;
  if (crossing == kMeetsNet) {
    const uint32_t p = frame.local(kBounce);
    guest::store_f32(base, p, vx * a);
    guest::store_f32(base, p + 4, vy * image(base, kFactorY));
    guest::store_f32(base, p + 8, vz * image(base, kFactorZ));
    guest::store_f32(base, p + 12, k0);
    ctx.r3 = p;
    ctx.f1 = k0;
    ctx.f2 = a;
    sub_82684EF0(ctx, base);
    float rise = guest::load_f32(base, p + 4);
    const float largest = image(base, kLargestRise);
    if (rise > largest) rise = largest;
    relaunch(ctx, base, guest::load_f32(base, p), rise, guest::load_f32(base, p + 8));
    event = kNetHitEvent;
  } else if (crossing == kTapeBand) {
    sub_82685C68(ctx, base);
    result = static_cast<uint32_t>(ctx.r3);
  } else {
    const float b_factor = image(base, kFactorB);
    const float sx = draw(ctx, base) * a + b_factor;
    const float vx2 = vx * sx;
    const float vy2 = vy < k0 ? vy * a : vy * image(base, kFactorZ);
    const float sz = draw(ctx, base) * a + b_factor;
    relaunch(ctx, base, vx2, vy2, vz * sz);
  }

  guest::store_f32(base, kNetContactTime, k0);
  guest::store_f32(base, kNetContactVelocity, vx);
  guest::store_f32(base, kNetContactVelocity + 4, vy);
  guest::store_f32(base, kNetContactVelocity + 8, vz);
  guest::copy_guest(base, kNetContactPoint, x, sizeof(VolleyVec3));
  guest::store_f32(base, kNetContactPoint + 12, k0);
  ctx.r3 = event;
  sub_82686338(ctx, base);
  ctx.r3 = result;
}

// Runs a net-tape outcome handler picked at random with the weights of the
// contact that sent the ball; r3 = 2 when the handler answered non-zero,
// else 1.
PPC_FUNC_IMPL(__imp__sub_82685C68) {
  ctx.r3 = tape_weights(base);
  sub_8267C748(ctx, base);
  const uint32_t i = guest::r32(ctx.r3);
  guest::call_indirect(ctx, base, guest::load_u32(base, kTapeHandlers + 4 * i));
  ctx.r3 = static_cast<uint32_t>(ctx.r3) != 0 ? 2 : 1;
}
