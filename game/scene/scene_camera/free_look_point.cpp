// The scene camera's look point: the current character's body point, moved
// by two smoothed offsets that the pad's axes steer while free look is on.
#include "platform/crt/crt.h"
#include "scene/scene_timeline/camera_math.h"

namespace {

using velra::crt::math_unary;

constexpr uint32_t kCharacterIndex = 0x82D791E8;
constexpr uint32_t kJointBlocks = 0x833B5310;
constexpr uint32_t kJointBlockSize = 2048;
constexpr uint32_t kBodyPoint = 48;
constexpr uint32_t kInputIndex = 0x83426228;
constexpr uint32_t kInputRecords = 0x834A3508;
constexpr uint32_t kInputRecordSize = 44;
constexpr uint32_t kInputFlags = 8, kFirstAxis = 20, kSecondAxis = 24;
constexpr uint32_t kFreeLookBit = 0x800;
constexpr uint32_t kFirstOffset = 0x83983E84, kSecondOffset = 0x83983E88;
constexpr uint32_t kFrozen = 0x83983E8C;

constexpr uint32_t kAxisDeadZone = 0x8228A5C0;
constexpr uint32_t kFallback = 0x823EB800;  // double
constexpr uint32_t kOrbitDeadZone = 0x822414CC;
constexpr uint32_t kAxisRate = 0x8228B9D8;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kSideGain = 0x82064468;
constexpr uint32_t kDepthGain = 0x821CD704;
constexpr uint32_t kRest = 0x823E9434;

// Moves one smoothed offset towards its axis value, or towards the fallback
// while the axis is inside the dead zone.
void steer(PPCContext& ctx, uint8_t* base, uint32_t axis_address, uint32_t offset_address) {
  const float axis = guest::load_f32(base, axis_address);
  const bool outside = std::fabs(axis) - guest::load_f32(base, kAxisDeadZone) >= 0.0f;
  ctx.f1 = guest::load_f32(base, offset_address);
  ctx.f2 = outside ? static_cast<double>(axis) : guest::load_f64(base, kFallback);
  ctx.f3 = guest::load_f32(base, kOrbitDeadZone);
  ctx.f4 = guest::load_f32(base, kAxisRate);
  ctx.f5 = guest::load_f32(base, kHalf);
  sub_82417358(ctx, base);
  guest::store_f32(base, offset_address, static_cast<float>(ctx.f1));
}

}  // namespace

// r5 = mode (0: the plain body point), f1 = heading angle in radians; the
// look point comes back in v1.
PPC_FUNC_IMPL(__imp__sub_8242ABC0) {
  using velra::game::scene_timeline::lane_add;
  const uint32_t character = guest::load_u32(base, kCharacterIndex);
  const uint32_t point = kJointBlocks + kJointBlockSize * character + kBodyPoint;
  const guest::v128 body = guest::load_v128(base, point);
  if (guest::r32(ctx.r5) == 0) {
    ctx.v[1] = body;
    return;
  }
  guest::Frame frame(ctx, base, 160);
  const float heading = static_cast<float>(ctx.f1);
  const uint32_t input = kInputRecords + kInputRecordSize * guest::load_u32(base, kInputIndex);
  if ((guest::load_u32(base, input + kInputFlags) & kFreeLookBit) != 0)
    guest::store_u32(base, kFrozen, guest::load_u32(base, kFrozen) ^ 1);
  if (guest::load_u32(base, kFrozen) == 0) {
    steer(ctx, base, input + kFirstAxis, kFirstOffset);
    steer(ctx, base, input + kSecondAxis, kSecondOffset);
  }
  const float s = math_unary(ctx, base, sub_829ECE48, heading);
  const float c = math_unary(ctx, base, sub_829ECF20, heading);
  const float u = guest::load_f32(base, kFirstOffset);
  const float w = guest::load_f32(base, kSecondOffset);
  const float move[4] = {guest::load_f32(base, kSideGain) * (c * u),
                         guest::load_f32(base, kSideGain) * w,
                         guest::load_f32(base, kDepthGain) * (u * s), guest::load_f32(base, kRest)};
  guest::v128 result;
  for (int i = 0; i < 4; ++i)
    guest::v128_set_element(result, i, lane_add(guest::v128_element(body, i), move[i]));
  ctx.v[1] = result;
}
