// The coloured particle pool of the scene particle effect: 100 particles
// emitted at joint 5 or 11 of one actor in modes 3 and 4, whose colour runs
// through a three-colour ramp over a life of 40 frames.
#include "render/render_passes/particle_effect.h"

namespace {

using namespace velra::game::render_passes;
using guest::r32;

constexpr uint32_t kRampStart = 0x00FF0C68, kRampMiddle = 0x00FF0000, kRampEnd = 0x00FFB10C;
constexpr int32_t kLife = 40;
constexpr uint32_t kFade40 = 0x823EB9D8;  // fade step of the last 15 frames
constexpr uint32_t kSizeScale = 0x82B81F88, kSizeBase = 0x82E72078;
// Emission spreads of the per-frame step.
constexpr uint32_t kSpread = 0x821CD510;  // x and z of the position
constexpr uint32_t kRise = 0x8228A4F4;    // y of the position
constexpr uint32_t kKick = 0x821CE3C0;    // x and z of the velocity
constexpr uint32_t kFall = 0x8228996C;    // y of the acceleration

// The blend of two 0x00RRGGBB colours with weight t of the first.
uint32_t blend(const uint8_t* base, uint32_t a, uint32_t b, float t) {
  const float rest = image(base, kFull) - t;
  uint32_t result = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const float ac = static_cast<float>((a >> shift) & 0xFF);
    const float bc = static_cast<float>((b >> shift) & 0xFF);
    const float value = guest::fma(bc, rest, ac * t);
    result = (result << 8) | static_cast<uint32_t>(guest::to_s32(value));
  }
  return result;
}

}  // namespace

// Emitter of the coloured pool: r4 = joint index, v1/v2/v3 = position,
// velocity, acceleration. Fills the first free record with a life of 40, the
// ramp's start colour and a random sprite size; a full pool drops it.
PPC_FUNC_IMPL(__imp__sub_82554100) {
  for (uint32_t i = 0; i < kPoolRecords; ++i) {
    auto& p = particle(base, kColouredPool, i);
    if (p.active != 0) continue;
    p.active = 1;
    store_vec4(p.position, vector_register(ctx, 1));
    p.fade = image(base, kFull);
    store_vec4(p.velocity, vector_register(ctx, 2));
    store_vec4(p.acceleration, vector_register(ctx, 3));
    p.life = kLife;
    p.start_life = kLife;
    const float u = uniform_draw(ctx, base);
    p.type = static_cast<int32_t>(guest::load_u32(base, kEmissionMode));
    p.colour = kRampStart;
    p.half_size = guest::fma(u, image(base, kSizeScale), image(base, kSizeBase));
    p.joint = static_cast<int32_t>(r32(ctx.r4));
    return;
  }
}

// Advance of one coloured particle: r3 = record. Moves it, fades its last 15
// frames and takes its colour from the ramp: start to middle over the first
// half of its life, middle to end over the second.
PPC_FUNC_IMPL(__imp__sub_825542E0) {
  auto& p = guest::at<EffectParticle>(base, r32(ctx.r3));
  if (expired(p)) return;
  const int32_t life = p.life;
  drift(p);
  p.fade = life <= 15 ? static_cast<float>(life) * image(base, kFade40) : image(base, kFull);
  const auto half = static_cast<int32_t>(static_cast<uint32_t>(int32_t{p.start_life}) >> 1);
  const float h = static_cast<float>(half);
  if (life > half) {
    ctx.r3 = kRampStart, ctx.r4 = kRampMiddle;
    ctx.f1 = static_cast<float>(life - half) / h;
  } else {
    ctx.r3 = kRampMiddle, ctx.r4 = kRampEnd;
    ctx.f1 = static_cast<float>(life) / h;
  }
  sub_825541F0(ctx, base);
  p.colour = r32(ctx.r3);
  p.life = life - 1;
  guest::store_u32(base, kColouredLiveCount, guest::load_u32(base, kColouredLiveCount) + 1);
}

// Colour blend: r3 = colour A, r4 = colour B (0x00RRGGBB), f1 = weight t of
// A; r3 = the blend, each channel truncated toward zero.
PPC_FUNC_IMPL(__imp__sub_825541F0) {
  ctx.r3 = blend(base, r32(ctx.r3), r32(ctx.r4), static_cast<float>(ctx.f1));
}

// Per-frame step of the coloured pool: r3 = actor index. While the game runs
// it recounts the pool, emits at most one particle on an odd scene frame
// while the effect is enabled in mode 3 (joint by coin toss) or mode 4 (joint
// from the selector, a coin toss for 2; any other selector emits nothing), and
// advances the live particles of types 3 and 4. An emission draws one raw
// word (for a coin toss) and then five uniform floats.
PPC_FUNC_IMPL(__imp__sub_82552D98) {
  const uint32_t actor = r32(ctx.r3);
  if (!effect_runs(base)) return;
  guest::store_u32(base, kColouredLiveCount, 0);
  const auto mode = static_cast<int32_t>(guest::load_u32(base, kEmissionMode));
  const auto selector = static_cast<int32_t>(guest::load_u32(base, kJointSelector));
  // A selector beyond 0 to 2 names no joint of the two: mode 4 emits nothing.
  const bool selects = mode == 3 || (selector >= 0 && selector <= 2);
  if (guest::load_u32(base, kEffectEnable) != 0 && (scene_frame(base) & 1) != 0 &&
      (mode == 3 || mode == 4) && selects) {
    const int32_t side =
        mode == 3 || selector == 2 ? static_cast<int32_t>(coin_toss(ctx, base)) : selector;
    const int32_t joint = side_joint(static_cast<uint32_t>(side));
    const float fill = image(base, kFill), centre = image(base, kCentre);
    const float spread = image(base, kSpread), kick = image(base, kKick);
    const float u1 = uniform_draw(ctx, base), u2 = uniform_draw(ctx, base);
    const float u3 = uniform_draw(ctx, base);
    const Vec4 position =
        joint_position(base, actor, joint) +
        Vec4{spread * (u3 - centre), image(base, kRise) * u2, spread * (u1 - centre), fill};
    const float u4 = uniform_draw(ctx, base), u5 = uniform_draw(ctx, base);
    ctx.r3 = kLife;
    ctx.r4 = static_cast<uint32_t>(joint);
    set_vector_register(ctx, 1, position);
    set_vector_register(ctx, 2, {kick * (u5 - centre), fill, kick * (u4 - centre), fill});
    set_vector_register(ctx, 3, {fill, image(base, kFall), fill, fill});
    sub_82554100(ctx, base);
  }
  for (uint32_t i = 0; i < kPoolRecords; ++i) {
    const auto& p = particle(base, kColouredPool, i);
    if (p.active == 0 || static_cast<uint32_t>(int32_t{p.type} - 3) > 1) continue;
    ctx.r3 = kColouredPool + 112 * i;
    sub_825542E0(ctx, base);
  }
}
