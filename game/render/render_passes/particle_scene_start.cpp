// The scene particle effect's start and its per-frame scene step: at the
// start of a scene the sprite target is sized, the trail texture cleared,
// the effect's shaders made, both pools emptied and the effect switched off;
// every frame the two pools take their steps.
#include "render/render_passes/particle_effect.h"

namespace {

using namespace velra::game::render_passes;

constexpr uint32_t kSmallTargetWidth = 0x8343199C, kSmallTargetHeight = 0x834319A0;
constexpr uint32_t kSmallTargetTexture = 0x834319DC, kSmallTargetSurface = 0x8398499C;
constexpr uint32_t kSpriteWidth = 0x834656AC, kSpriteHeight = 0x83468274;
constexpr uint32_t kSpriteSurface = 0x834656A4;

void copy_word(uint8_t* base, uint32_t to, uint32_t from) {
  guest::store_u32(base, to, guest::load_u32(base, from));
}

}  // namespace

// Scene start of the particle effect: sprite target size and surface, a
// cleared trail texture, the effect's shaders (made once), both pools empty
// and the mode, enable, joint selector and companion words 0. The live counts
// are left for the pools' next step to recount.
PPC_FUNC_IMPL(__imp__sub_82551830) {
  copy_word(base, kSpriteWidth, kSmallTargetWidth);
  copy_word(base, kSpriteHeight, kSmallTargetHeight);
  sub_82532F18(ctx, base);
  copy_word(base, kTrailTexture, kSmallTargetTexture);
  sub_82532BD8(ctx, base);
  copy_word(base, kSpriteSurface, kSmallTargetSurface);
  for (const uint32_t pool : {kJointPool, kColouredPool})
    for (uint32_t i = 0; i < kPoolRecords; ++i) particle(base, pool, i).active = 0;
  for (const uint32_t word : {kEmissionMode, kEffectEnable, kJointSelector, kCompanionRequest})
    guest::store_u32(base, word, 0);
}

// Scene step of the particle effect: r3 = actor index, v1 = emission centre.
// On scene frame 1 the effect starts afresh; then both pools take their step
// with the same actor and centre.
PPC_FUNC_IMPL(__imp__sub_825518F8) {
  const uint64_t actor = ctx.r3;
  const guest::v128 centre = ctx.v[1];
  if (scene_frame(base) == 1) sub_82551830(ctx, base);
  ctx.r3 = actor, ctx.v[1] = centre;
  sub_82551A00(ctx, base);
  ctx.r3 = actor, ctx.v[1] = centre;
  sub_82552D98(ctx, base);
}
