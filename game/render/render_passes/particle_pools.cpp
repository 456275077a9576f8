// The joint-anchored particle pool of the scene particle effect: 100 small
// particles emitted from a point or from joint 5 or 11 of one actor, moved
// under a constant acceleration and expired by a frame countdown. Landed
// particles switch on companions that ride on their joint. The per-frame step
// also publishes the draw parameters of the frame's trail pass.
#include "render/render_passes/particle_effect.h"

namespace {

using namespace velra::game::render_passes;
using guest::r32;

constexpr uint32_t kSpread = 0x8228BAEC;    // horizontal spread of the emission position
constexpr uint32_t kRise = 0x821CE3C0;      // vertical spread (modes 3, 4)
constexpr uint32_t kKick = 0x821CB0C0;      // horizontal spread of the start velocity
constexpr uint32_t kFall3 = 0x823EC160;     // vertical acceleration (modes 3, 4)
constexpr uint32_t kFall1 = 0x8207AB34;     // vertical acceleration (mode 1)
constexpr uint32_t kHalfSize = 0x823EC15C;  // sprite half-size of every emission
constexpr uint32_t kStep34 = 0x820021F0;    // fade step of the last 8 frames
constexpr uint32_t kStep1 = 0x823EB984;     // fade step of the last 3 frames
constexpr uint32_t kStep2 = 0x8228A5C0;     // fade step of the last 5 frames
constexpr uint32_t kLand = 0x821CE4B8;      // height above the joint where type 1 lands
constexpr uint32_t kCompanionRise = 0x821CD79C;
constexpr uint32_t kCompanionSpread = 0x821D0DBC;

// The draw parameters of the trail pass: the block the quarter-image routine
// reads and the three vectors built once under the guard word.
constexpr uint32_t kDrawBlock = 0x83456410;
constexpr uint32_t kLevelVector = 0x83DC9460, kOneVector = 0x83DC9450, kHalfVector = 0x83DC9440;
constexpr uint32_t kVectorGuard = 0x83DC9470;
constexpr uint32_t kLevel = 0x821CD7A4, kDrawB = 0x82064494, kDrawC = 0x821CE4A4;
constexpr uint32_t kOrientationY = 0x839BC2B4;  // the scene camera's orientation, element 1

void count_live(uint8_t* base, uint32_t count) {
  guest::store_u32(base, count, guest::load_u32(base, count) + 1);
}

// Fade of the last frames of a life: life x step, else full.
float fade_for(const uint8_t* base, int32_t life, int32_t last, uint32_t step) {
  return life <= last ? static_cast<float>(life) * image(base, step) : image(base, kFull);
}

// Position of a companion: its local offset plus the side's offset, carried
// by the joint's matrix (transform_point's sums in its order, four lanes at
// a time).
__m128 companion_position(const uint8_t* base, const EffectParticle& p, uint32_t actor) {
  namespace lanes = velra::game::engine::lanes;
  const uint32_t side = side_index(p.side);
  const __m128 local =
      _mm_add_ps(load_lanes(p.local_offset), lanes::load_vec(base, kJointSideOffsets + 16 * side));
  const uint32_t m = joint_matrix(actor, p.joint);
  const auto lane = [&](int i) { return _mm_shuffle_ps(local, local, _MM_SHUFFLE(i, i, i, i)); };
  __m128 e = _mm_mul_ps(lanes::load_vec(base, m), lane(0));
  e = _mm_add_ps(e, _mm_mul_ps(lanes::load_vec(base, m + 16), lane(1)));
  e = _mm_add_ps(e, _mm_mul_ps(lanes::load_vec(base, m + 32), lane(2)));
  return _mm_add_ps(e, lanes::load_vec(base, m + 48));
}

uint32_t first_free(uint8_t* base, uint32_t pool) {
  for (uint32_t i = 0; i < kPoolRecords; ++i)
    if (particle(base, pool, i).active == 0) return i;
  return kPoolRecords;
}

// Writes the trail pass's parameter block and requests the pass over the
// trail texture.
void publish_draw_parameters(PPCContext& ctx, uint8_t* base) {
  const float fill = image(base, kFill), full = image(base, kFull);
  uint32_t guard = guest::load_u32(base, kVectorGuard);
  const auto build = [&](uint32_t bit, uint32_t address, float lane) {
    if (guard & bit) return;
    guard |= bit;
    guest::store_u32(base, kVectorGuard, guard);
    for (uint32_t i = 0; i < 3; ++i) guest::store_f32(base, address + 4 * i, lane);
    guest::store_f32(base, address + 12, fill);
  };
  build(1, kLevelVector, image(base, kLevel));
  build(2, kOneVector, full);
  build(4, kHalfVector, image(base, kCentre));

  guest::store_u32(base, kDrawBlock, 0);
  guest::store_u32(base, kDrawBlock + 4, guest::load_u32(base, kOrientationY));
  guest::store_f32(base, kDrawBlock + 8, image(base, kDrawB));
  guest::store_f32(base, kDrawBlock + 12, image(base, kDrawC));
  guest::store_f32(base, kDrawBlock + 16, full);
  guest::copy_guest(base, kDrawBlock + 32, kLevelVector, 16);
  guest::copy_guest(base, kDrawBlock + 48, kOneVector, 16);
  guest::copy_guest(base, kDrawBlock + 64, kHalfVector, 16);

  ctx.r3 = guest::load_u32(base, kTrailTexture);
  ctx.r4 = 0;
  ctx.r6 = 0;
  sub_82540C80(ctx, base);
}

}  // namespace

// Per-frame step of the joint-anchored pool: r3 = actor index, v1 = emission
// centre of mode 1. While the game runs it recounts the pool, emits at most
// one particle on an odd scene frame while the effect is enabled, and
// advances every live particle; every frame with live particles it publishes
// the trail pass's draw parameters.
PPC_FUNC_IMPL(__imp__sub_82551A00) {
  const uint32_t actor = r32(ctx.r3);
  const Vec4 centre = vector_register(ctx, 1);
  if (effect_runs(base)) {
    guest::store_u32(base, kJointLiveCount, 0);
    if (guest::load_u32(base, kEffectEnable) != 0 && (scene_frame(base) & 1) != 0) {
      const int32_t mode = static_cast<int32_t>(guest::load_u32(base, kEmissionMode));
      const float fill = image(base, kFill), centre_k = image(base, kCentre);
      const float spread = image(base, kSpread);
      const int32_t selector = static_cast<int32_t>(guest::load_u32(base, kJointSelector));
      bool emit = true;
      int32_t life = 30, side = 0;
      Vec4 position, velocity, acceleration;
      if (mode == 1) {
        const float u1 = uniform_draw(ctx, base), u2 = uniform_draw(ctx, base);
        position = centre + Vec4{spread * (u2 - centre_k), fill, spread * (u1 - centre_k), fill};
        velocity = {fill, fill, fill, fill};
        acceleration = {fill, image(base, kFall1), fill, fill};
        life = 20;
        side = selector;
      } else if (mode == 3 || mode == 4) {
        side = mode == 3 || selector == 2 ? static_cast<int32_t>(coin_toss(ctx, base)) : selector;
        const Vec4 joint = joint_position(base, actor, side_joint(side_index(side)));
        const float u1 = uniform_draw(ctx, base), u2 = uniform_draw(ctx, base);
        const float u3 = uniform_draw(ctx, base);
        position = joint + Vec4{spread * (u3 - centre_k), image(base, kRise) * u2,
                                spread * (u1 - centre_k), fill};
        const float u4 = uniform_draw(ctx, base), u5 = uniform_draw(ctx, base);
        const float kick = image(base, kKick);
        velocity = {kick * (u5 - centre_k), fill, kick * (u4 - centre_k), fill};
        acceleration = {fill, image(base, kFall3), fill, fill};
      } else {
        emit = false;
      }
      if (emit) {
        ctx.r3 = guest::sign_extend(life);
        ctx.r4 = guest::sign_extend(side);
        ctx.r5 = actor;
        set_vector_register(ctx, 1, position);
        set_vector_register(ctx, 2, velocity);
        set_vector_register(ctx, 3, acceleration);
        sub_82553C30(ctx, base);
      }
    }
    // Image constants of the free-motion fade, read once for the pool.
    const float step34 = image(base, kStep34), full = image(base, kFull);
    for (uint32_t i = 0; i < kPoolRecords; ++i) {
      auto& p = particle(base, kJointPool, i);
      if (p.active == 0) continue;
      const int32_t type = p.type;
      if (type == 1 || type == 2) {
        ctx.r3 = kJointPool + 112 * i;
        ctx.r4 = actor;
        if (type == 1)
          sub_82554008(ctx, base);
        else
          sub_82553ED0(ctx, base);
      } else if (type == 3 || type == 4) {
        if (expired(p)) continue;
        const int32_t life = p.life;
        drift(p);
        p.fade = life <= 8 ? static_cast<float>(life) * step34 : full;
        p.life = life - 1;
        count_live(base, kJointLiveCount);
      }
    }
  }
  if (guest::load_u32(base, kJointLiveCount) != 0) publish_draw_parameters(ctx, base);
}

// Emitter of the joint-anchored pool: r3 = life in frames, r4 = side, r5 =
// actor index, v1/v2/v3 = position, velocity, acceleration. Fills the first
// free record; while the companion request is on, also a companion on the
// same joint with a random offset. A full pool drops both.
PPC_FUNC_IMPL(__imp__sub_82553C30) {
  const int32_t life = static_cast<int32_t>(r32(ctx.r3));
  const uint32_t side = side_index(static_cast<int32_t>(r32(ctx.r4)));
  const uint32_t actor = r32(ctx.r5);
  const uint32_t index = first_free(base, kJointPool);
  if (index == kPoolRecords) return;
  const float full = image(base, kFull), half_size = image(base, kHalfSize);
  auto& p = particle(base, kJointPool, index);
  p.active = 1;
  store_vec4(p.position, vector_register(ctx, 1));
  store_vec4(p.velocity, vector_register(ctx, 2));
  store_vec4(p.acceleration, vector_register(ctx, 3));
  p.fade = full;
  p.half_size = half_size;
  p.life = life;
  p.start_life = life;
  p.type = static_cast<int32_t>(guest::load_u32(base, kEmissionMode));
  p.side = static_cast<int32_t>(side);
  p.joint = side_joint(side);

  if (guest::load_u32(base, kCompanionRequest) == 0) return;
  const uint32_t second = first_free(base, kJointPool);
  if (second == kPoolRecords) return;
  auto& c = particle(base, kJointPool, second);
  c.side = static_cast<int32_t>(side);
  c.active = 1;
  c.joint = side_joint(side);
  const float centre_k = image(base, kCentre), spread = image(base, kCompanionSpread);
  const float u1 = uniform_draw(ctx, base), u2 = uniform_draw(ctx, base);
  const float u3 = uniform_draw(ctx, base);
  store_vec4(c.local_offset, {spread * (u3 - centre_k), image(base, kCompanionRise) * u2,
                              spread * (u1 - centre_k), image(base, kFill)});
  store_lanes(c.position, companion_position(base, c, actor));
  store_vec4(c.velocity, {});
  store_vec4(c.acceleration, {});
  c.fade = full;
  c.half_size = half_size;
  c.type = 2;
  c.life = 90;
  c.start_life = 90;
}

// Advance of a falling particle (type 1): r3 = record, r4 = actor index. It
// lands when it drops below its joint's height plus the landing margin: its
// life is cut to 3 frames and companions are switched on.
PPC_FUNC_IMPL(__imp__sub_82554008) {
  auto& p = guest::at<EffectParticle>(base, r32(ctx.r3));
  const uint32_t actor = r32(ctx.r4);
  if (expired(p)) return;
  int32_t life = p.life;
  const __m128 velocity = load_lanes(p.velocity);
  const __m128 position = _mm_add_ps(load_lanes(p.position), velocity);
  store_lanes(p.position, position);
  const float height = _mm_cvtss_f32(_mm_shuffle_ps(position, position, _MM_SHUFFLE(1, 1, 1, 1)));
  if (life >= 4 && joint_position(base, actor, p.joint).y + image(base, kLand) > height) {
    life = 3;
    guest::store_u32(base, kCompanionRequest, 1);
  }
  store_lanes(p.velocity, _mm_add_ps(velocity, load_lanes(p.acceleration)));
  p.fade = fade_for(base, life, 3, kStep1);
  p.life = life - 1;
  count_live(base, kJointLiveCount);
}

// Advance of a companion (type 2): r3 = record, r4 = actor index. It rides
// on its joint; while the effect runs in mode 3 its life is cut to 5 frames.
PPC_FUNC_IMPL(__imp__sub_82553ED0) {
  auto& p = guest::at<EffectParticle>(base, r32(ctx.r3));
  const uint32_t actor = r32(ctx.r4);
  if (expired(p)) return;
  int32_t life = p.life;
  store_lanes(p.position, companion_position(base, p, actor));
  if (life >= 6 && guest::load_u32(base, kEmissionMode) == 3 &&
      guest::load_u32(base, kEffectEnable) != 0)
    life = 5;
  p.fade = fade_for(base, life, 5, kStep2);
  p.life = life - 1;
  count_live(base, kJointLiveCount);
}
