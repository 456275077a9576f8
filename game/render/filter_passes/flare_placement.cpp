// Placement of the lens flare: the light's world position projected into
// clip space for the flare pass, and the two brightness factors that fade it
// out towards the screen edges (the sprites' alpha and the glare strength).
#include <cmath>

#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using engine::Vec4;

// The camera block's view-projection rows, eye and look-at point.
constexpr uint32_t kViewProjection = 0x839BC250;
constexpr uint32_t kEye = 0x839BC290;
constexpr uint32_t kLookAt = 0x839BC2A0;

// The flare's clip-space light position and its two brightness factors.
constexpr uint32_t kLightX = 0x834566F0;
constexpr uint32_t kLightY = 0x834566DC;
constexpr uint32_t kSpriteBrightness = 0x82B97528;
constexpr uint32_t kGlareBrightness = 0x82B9752C;

// Image constants: zero, one, and the edge threshold and scale of each
// factor.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kSpriteThreshold = 0x82064468;
constexpr uint32_t kSpriteScale = 0x821CE610;
constexpr uint32_t kGlareThreshold = 0x820BD90C;
constexpr uint32_t kGlareScale = 0x821CE4A4;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The fade of one clip coordinate: one inside the threshold, else the
// distance to the edge times the scale.
float edge_fade(float coordinate, float one, float threshold, float scale) {
  const float a = std::fabs(coordinate);
  return a > threshold ? (one - a) * scale : one;
}

float edge_factor(const uint8_t* base, float x, float y, uint32_t threshold, uint32_t scale) {
  const float one = f32(base, kOne);
  const float fx = edge_fade(x, one, f32(base, threshold), f32(base, scale));
  const float fy = edge_fade(y, one, f32(base, threshold), f32(base, scale));
  return fy < fx ? fy : fx;
}

}  // namespace

// Places the lens flare of the frame: v1 = the light's world position (x, y,
// z; taken as a point). Stores its clip position after the divide (kept
// from the last frame when w is 0), zeroes the glare factor, and when the
// light is on the screen and in front of the camera sets the sprite and
// glare factors by how near the light is to the screen edge. Leaf routine.
PPC_FUNC_IMPL(__imp__sub_82543020) {
  const Vec4 position = engine::vreg(ctx, 1);
  Vec4 clip{};
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const auto row = [&](uint32_t r) { return f32(base, kViewProjection + 16 * r + 4 * lane); };
    float p = guest::fma(row(2), position[2], row(3));
    p = guest::fma(row(1), position[1], p);
    clip[lane] = guest::fma(row(0), position[0], p);
  }
  if (!(clip[3] == f32(base, kZero))) {
    const float r = f32(base, kOne) / clip[3];
    guest::store_f32(base, kLightX, clip[0] * r);
    guest::store_f32(base, kLightY, clip[1] * r);
  }
  const float x = f32(base, kLightX), y = f32(base, kLightY);
  guest::store_f32(base, kGlareBrightness, f32(base, kZero));

  const float one = f32(base, kOne);
  if (!(std::fabs(x) < one && std::fabs(y) < one)) return;  // off the screen
  float d = 0.0f;
  for (uint32_t lane = 0; lane < 3; ++lane) {
    const float eye = f32(base, kEye + 4 * lane);
    const float term = (position[lane] - eye) * (f32(base, kLookAt + 4 * lane) - eye);
    d = lane == 0 ? term : d + term;
  }
  if (d < f32(base, kZero)) return;  // behind the camera

  guest::store_f32(base, kSpriteBrightness,
                   edge_factor(base, x, y, kSpriteThreshold, kSpriteScale));
  guest::store_f32(base, kGlareBrightness, edge_factor(base, x, y, kGlareThreshold, kGlareScale));
}
