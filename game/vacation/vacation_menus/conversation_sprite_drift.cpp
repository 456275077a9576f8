// One frame of a decorative sprite of the event conversation screen: its life
// counts down from 350, it drifts sideways at its own speed with a sine
// wobble, fades out over its first 70 steps and is marked finished once it
// has faded, but never during those first 70 steps.
#include "vacation/vacation_menus/event_conversation.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

constexpr uint32_t kZero = 0x823E9434;                                   // float
constexpr uint32_t kOne = 0x82063DE0;                                    // float: the default speed
constexpr uint32_t kWobbleRate = 0x821CE610, kWobbleScale = 0x823EBD58;  // floats
constexpr int32_t kLife = 350;
constexpr int32_t kFadeSteps = 70;
constexpr int32_t kCentre = 100;
constexpr int32_t kFinishBelow = 280;

}  // namespace

// r3 = the RelationMarker (0: nothing happens).
PPC_FUNC_IMPL(__imp__sub_826BFBB0) {
  const uint32_t address = guest::r32(ctx.r3);
  if (address == 0) return;
  guest::Frame frame(ctx, base, 112);
  auto& sprite = guest::at<RelationMarker>(base, address);
  if (!(float{sprite.speed} > guest::load_f32(base, kZero)))
    sprite.speed = guest::load_f32(base, kOne);
  const int32_t h = sprite.y;
  const int32_t taken = kLife - h;

  const float angle = static_cast<float>(h) * guest::load_f32(base, kWobbleRate) *
                      guest::load_f32(base, kWobbleScale);
  ctx.f1 = angle;
  sub_829ECE48(ctx, base);
  const float wobble = static_cast<float>(float{sprite.amplitude} * ctx.f1);

  const float quotient = static_cast<float>(taken) / float{sprite.speed};
  const float x = static_cast<float>(guest::fma(static_cast<double>(quotient),
                                                static_cast<double>(int32_t{sprite.direction}),
                                                static_cast<double>(wobble)));
  // A saturated position wraps in the 16-bit field like any other.
  sprite.x = static_cast<uint16_t>(static_cast<uint32_t>(guest::to_s32(x)) + kCentre);

  const int32_t left = h - 1;
  sprite.y = static_cast<uint16_t>(left);

  const uint32_t fade_pair = frame.local(80);
  guest::store_u8(base, fade_pair, 255);
  guest::store_u8(base, fade_pair + 1, 0);
  ctx.r3 = static_cast<uint32_t>(kLife - left) & 0xFFFF;
  ctx.r4 = kFadeSteps;
  ctx.r5 = fade_pair;
  sub_824DA1C0(ctx, base);
  sprite.alpha = static_cast<uint8_t>(ctx.r3);
  if (left < kFinishBelow && sprite.alpha == 0) sprite.active = 0;
}
