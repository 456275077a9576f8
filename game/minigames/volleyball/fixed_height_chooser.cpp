// The computer players' simple way of picking a ball action: the options of
// the fixed-height table are checked in order against the ball's flight (when
// it comes down through the option's height, how far from the player it is
// then, whether the frames left cover the turn and the action), and the first
// that passes gives the action of the quarter around the player in which the
// ball point lies, quarter 0 facing the partner.
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kHalf = kGravityFactor;        // 0x820BD90C: 0.5, rounds frames to nearest
constexpr uint32_t kRadiansToAngle = 0x823EB94C;  // radians to angle units
constexpr uint16_t kTurningAction = 471;
constexpr uint32_t kTurnPerFrame = 2184;  // angle units turned in one frame
constexpr uint32_t kNoTurnWait = 3;       // wait mode of actions played without turning
constexpr uint16_t kFirstClassAction = 497;
constexpr uint8_t kReceiveClasses[] = {3, 0, 0, 0, 1, 2, 4};  // actions 497 to 503
constexpr uint8_t kNoReceiveClass = 255;
constexpr uint32_t kNoOptionResult = 500;

constexpr uint32_t kFrameSize = 0x70;
constexpr uint32_t kPointOffset = 0x50;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

VolleyAiScript& script(uint8_t* base, uint32_t p) {
  return guest::at<VolleyAiScript>(base, kAiScripts + sizeof(VolleyAiScript) * p);
}

// The direction from player p to (x, z) in whole angle units.
int32_t direction(PPCContext& ctx, uint8_t* base, const CharacterState& s, float x, float z) {
  const float dz = z - s.position.z.get();
  const float dx = x - s.position.x.get();
  const float a = velra::crt::math_atan2(ctx, base, dz, dx);
  return guest::to_s32(a * image(base, kRadiansToAngle));
}

// Sets the turn that the option's action needs (target facing, turning
// action, turn frames) and returns the frames left after it.
float plan_turn(PPCContext& ctx, uint8_t* base, uint32_t p, float frames) {
  ctx.r3 = p;
  sub_8268FF28(ctx, base);
  const uint32_t target = guest::r32(ctx.r3);
  VolleyAiScript& s = script(base, p);
  s.target_facing = target;
  uint32_t turn = (target - character(base, p).facing.get()) & 0xFFFF;
  if (turn > 0x8000) turn = (0x10000 - turn) & 0xFFFF;
  const uint32_t turn_frames = turn / kTurnPerFrame;
  s.turning = kTurningAction;
  s.turn_frames = static_cast<uint16_t>(turn_frames);
  return frames - static_cast<float>(turn_frames);
}

}  // namespace

// Quarter 0-3 around player r3 in which the point at r4 lies: quarter 0 is
// centred on the partner's direction, the others follow with growing angle.
PPC_FUNC_IMPL(__imp__sub_826784D8) {
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyVec3& point = guest::at<VolleyVec3>(base, guest::r32(ctx.r4));
  const CharacterState& s = character(base, p);
  const CharacterState& partner = character(base, p ^ 2);
  const int32_t to_partner = direction(ctx, base, s, partner.position.x, partner.position.z);
  const int32_t to_point = direction(ctx, base, s, point.x, point.z);
  const auto sum = static_cast<int32_t>(static_cast<uint32_t>(to_point) -
                                        static_cast<uint32_t>(to_partner) + 0x2000);
  ctx.r3 = static_cast<uint32_t>(sum >> 14) & 3;
}

// Action id of the first fixed-height option that player r3 can play, or all
// bits set when none passes.
PPC_FUNC_IMPL(__imp__sub_82678688) {
  const uint32_t p = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t point_address = frame.local(kPointOffset);
  for (uint32_t k = 0; k < kHeightOptionCount; ++k) {
    const auto& option =
        guest::at<VolleyHeightOption>(base, kHeightOptions + sizeof(VolleyHeightOption) * k);
    ctx.f1 = option.height.get();
    sub_82685198(ctx, base);
    const auto left = static_cast<float>(ctx.f1 - ball(base).ball_t.get());
    if (left <= image(base, kNeutralFloat)) continue;

    float frames = static_cast<float>(guest::to_s32(left + image(base, kHalf)));
    ctx.f1 = frames;
    ctx.r4 = point_address;
    sub_826852B0(ctx, base);
    const VolleyVec3& point = guest::at<VolleyVec3>(base, point_address);
    const CharacterState& s = character(base, p);
    const float dx = point.x.get() - s.position.x.get();
    const float dz = point.z.get() - s.position.z.get();
    const float d = std::sqrt(guest::fma(dz, dz, dx * dx));
    if (d < option.min_distance.get() || d > option.max_distance.get()) continue;

    const uint16_t reference = option.actions[0];
    const auto& entry =
        guest::at<VolleyActionTable>(base, kActionTable + sizeof(VolleyActionTable) * reference);
    if (entry.wait_mode.get() != kNoTurnWait) frames = plan_turn(ctx, base, p, frames);

    const auto& timing =
        guest::at<VolleyActionTiming>(base, kActionTiming + sizeof(VolleyActionTiming) * reference);
    if (static_cast<float>(timing.contact_frames.get()) < frames) {
      ctx.r3 = p;
      ctx.r4 = point_address;
      sub_826784D8(ctx, base);
      ctx.r3 = option.actions[guest::r32(ctx.r3)].get();
      return;
    }
  }
  ctx.r3 = ~uint64_t{0};
}

// The chooser for the script's target choice: records the receive class of
// the chosen action, or none and no turn frames when no option passes (500).
PPC_FUNC_IMPL(__imp__sub_82678898) {
  const uint32_t p = guest::r32(ctx.r3);
  sub_82678688(ctx, base);
  const auto action = static_cast<uint16_t>(ctx.r3);
  VolleyPlayerRecord& record = player_record(base, p);
  if (action == kNoAction) {
    script(base, p).turn_frames = 0;
    record.receive_class = kNoReceiveClass;
    ctx.r3 = kNoOptionResult;
    return;
  }
  const uint32_t c = static_cast<uint16_t>(action - kFirstClassAction);
  record.receive_class = c < std::size(kReceiveClasses) ? kReceiveClasses[c] : 0;
}
