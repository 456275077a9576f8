// The casino's animated pictures: the per-frame update computes the scale of
// the record's picture by its mode, the draw hands the picture to the 2D
// layer at that scale.
#include "minigames/casino_games/animated_pictures.h"

#include <cmath>

#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::casino_games;
using guest::r32;
using velra::game::ui::kScreenSpringCount;
using velra::game::ui::kScreenSprings;
using velra::game::ui::UiSpring;

constexpr uint32_t kRestScale = 0x82063DE0;
constexpr uint32_t kTimeStep = 0x82064494;  // spring step and shrink rate
constexpr uint32_t kWobbleAmplitude = 0x8228A5C0;
constexpr uint32_t kWobbleSettled = 0x822414CC;
constexpr uint32_t kShrinkFloor = 0x823E9434;
constexpr uint32_t kBaseSize = 0x82200B40;

float constant(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// One step of the picture's screen spring, velocity before value; the new
// value. The spring array holds kScreenSpringCount slots: a picture whose id
// lies beyond it has no spring and keeps its scale.
float step_spring(uint8_t* base, const AnimatedPicture& picture) {
  const uint32_t id = picture.id;
  if (id >= static_cast<uint32_t>(kScreenSpringCount)) return picture.scale;
  return velra::game::ui::advance_spring(base, guest::at<UiSpring>(base, kScreenSprings + 16 * id),
                                         constant(base, kTimeStep));
}

void wobble(uint8_t* base, AnimatedPicture& picture) {
  const float w = picture.wobble_value, u = picture.wobble_velocity;
  const float a =
      -guest::fma(float{picture.wobble_damping}, u, float{picture.wobble_stiffness} * w);
  picture.wobble_acceleration = a;
  const float new_u = u + a;
  picture.wobble_velocity = new_u;
  picture.wobble_value = w + new_u;
  picture.scale = guest::fma(w, constant(base, kWobbleAmplitude), constant(base, kRestScale));
  if (std::fabs(new_u) < constant(base, kWobbleSettled)) picture.mode = kPictureReset;
}

void shrink(const uint8_t* base, AnimatedPicture& picture) {
  const auto since = static_cast<float>(static_cast<int32_t>(uint32_t{picture.tick} - 25));
  const float scale = constant(base, kRestScale) - since * constant(base, kTimeStep);
  const float floor = constant(base, kShrinkFloor);
  picture.scale = scale < floor ? floor : scale;
}

}  // namespace

// ---- Steps the picture record r3 once by its mode: the tick counts every
// call, modes 6 and above do nothing else.
PPC_FUNC_IMPL(__imp__sub_824451A0) {
  auto& picture = guest::at<AnimatedPicture>(base, r32(ctx.r3));
  picture.tick = picture.tick + 1;
  switch (uint32_t{picture.mode}) {
    case kPictureReset:
      picture.scale = constant(base, kRestScale);
      picture.tick = 0;
      break;
    case kPictureSpring: picture.scale = step_spring(base, picture); break;
    case kPictureSpringThenShrink:
      picture.scale = step_spring(base, picture);
      if (picture.tick >= kPictureShrinkTick) picture.mode = kPictureShrink;
      break;
    case kPictureWobble: wobble(base, picture); break;
    case kPictureShrink: shrink(base, picture); break;
    default:  // hold, and the modes past the table
      break;
  }
}

// ---- Draws the picture record r3 while its visible byte (+60) is set: a
// 16-byte sprite description on the stack (position truncated to integers,
// the id's low byte as its cell, layer 4, full alpha) at the base size times
// the scale, handed to the 2D layer.
PPC_FUNC_IMPL(__imp__sub_82445390) {
  const auto& picture = guest::at<AnimatedPicture>(base, r32(ctx.r3));
  if (picture.visible == 0) return;
  const float x = picture.x, y = picture.y;
  const uint8_t cell = static_cast<uint8_t>(uint32_t{picture.id} & 0xFF);
  const float size = constant(base, kBaseSize) * float{picture.scale};
  guest::Frame frame(ctx, base, 112);
  const uint32_t item = frame.local(80);
  guest::store_u16(base, item + 0, static_cast<uint16_t>(guest::to_s32(x)));
  guest::store_u16(base, item + 2, static_cast<uint16_t>(guest::to_s32(y)));
  guest::store_u8(base, item + 4, cell);
  guest::store_u8(base, item + 5, 0);
  guest::store_u8(base, item + 6, 255);
  guest::store_u8(base, item + 7, 4);
  guest::store_u8(base, item + 8, 0);
  guest::store_u8(base, item + 9, 1);
  guest::store_f32(base, item + 12, size);
  ctx.r3 = item;
  sub_824E55E0(ctx, base);
}
