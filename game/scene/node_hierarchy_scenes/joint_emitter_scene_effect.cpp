// Scene class B's share of the location scenes' shared screen effect: the
// screen texture in the slot arena, the 40 animated frame textures, the block
// of effect constants with its scrolling phase, the event impulses, the two
// render hooks that draw the effect, and the two texture frame animations on
// the slot's model with the start-time probe of one model entry.
#include "guest.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/scene_stages/location_scene_objects.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;
using guest::r32;

namespace {

// The effect record every routine of the shared effect is handed.
constexpr uint32_t kEffect = 0x83C466A0;

constexpr uint32_t kScreenTexture = 0x834BD67C;
constexpr uint32_t kScreenTextureWord = 0x83985124;
constexpr uint32_t kFrameNumber = 0x83985120;
constexpr uint32_t kFrameTextures = 0x834BD6B0;
constexpr uint32_t kFrameEntries = 0x82B829D0;
constexpr uint32_t kFrameCount = 40;

// The effect constants: five vectors and a word at +128; the phase runs down
// each frame and is copied into the second vector's z.
constexpr uint32_t kConstants = 0x83C455D0;
constexpr uint32_t kConstantsWord = kConstants + 128;
constexpr uint32_t kPhase = 0x83985128;
constexpr uint32_t kPhaseConstant = 0x83C455E8;
constexpr uint32_t kPhaseStep = 0x8228A57C;
constexpr uint32_t kPhaseWrap = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;

// Guest addresses of the floats of the five constant vectors, x to w.
constexpr uint32_t kConstantSources[5][4] = {
    {0x820BD90C, 0x821CE4D0, 0x821CB0C0, 0x821CE47C}, {0x821CE4BC, kZero, kPhase, kZero},
    {0x8228A5C0, 0x82064468, kZero, kZero},           {kZero, 0x8228B9B0, kZero, kZero},
    {0x82064468, 0x82064468, 0x82064468, kZero},
};

// The effect's shader parameters.
constexpr uint32_t kShaderScale = 0x823BD028;  // f1 and f2
constexpr uint32_t kShaderParam3 = 0x821CB094;
constexpr uint32_t kShaderParam4 = 0x8228AD4C;
constexpr uint32_t kShaderParam5 = 0x821CE7D4;

// Impulses: during event 141 one at event time 888; during event 95 two on
// every tenth time from 757 on.
constexpr uint16_t kSingleImpulseEvent = 141;
constexpr int32_t kSingleImpulseTime = 888;
constexpr uint16_t kPairImpulseEvent = 95;
constexpr int32_t kPairImpulseFrom = 757;
constexpr int32_t kPairImpulseEvery = 10;
constexpr uint32_t kImpulseCentreA = 0x833B5400;
constexpr uint32_t kImpulseCentreB = 0x833B5580;
constexpr uint32_t kSingleImpulseStrength = 0x823EC618;
constexpr uint32_t kPairImpulseStrength = 0x823EC7AC;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kEffectRenderState = 48;

// The model entry the probe hands to the animation layer: mesh, part, entry,
// then two integers.
constexpr uint32_t kProbe = 0x82B82908;
constexpr uint32_t kProbeEntryRecord = 48;

constexpr uint32_t kAnimRecords = 0x82B828C8;
constexpr uint32_t kAnimCount = 2;

// The constants of the effect, then its shaders and vertex declaration.
void effect_constants(PPCContext& ctx, uint8_t* base) {
  for (uint32_t v = 0; v < 5; ++v) {
    for (uint32_t e = 0; e < 4; ++e) {
      guest::store_u32(base, kConstants + 16 * v + 4 * e,
                       guest::load_u32(base, kConstantSources[v][e]));
    }
  }
  guest::store_u32(base, kConstantsWord, 0);
  ctx.r3 = kEffect;
  ctx.f1 = guest::load_f32(base, kShaderScale);
  ctx.f2 = ctx.f1;
  ctx.f3 = guest::load_f32(base, kShaderParam3);
  ctx.f4 = guest::load_f32(base, kShaderParam4);
  ctx.f5 = guest::load_f32(base, kShaderParam5);
  sub_826299E8(ctx, base);
}

void impulse(PPCContext& ctx, uint8_t* base, uint32_t centre) {
  ctx.r3 = kEffect;
  ctx.v[1] = guest::load_v128(base, centre);
  sub_8262AEB0(ctx, base);
}

// Draws the effect with the current frame texture, the screen texture and the
// constants, then clears render state 48.
void render_effect(PPCContext& ctx, uint8_t* base) {
  const uint32_t frame = guest::load_u32(base, kFrameNumber);
  ctx.r3 = kEffect;
  ctx.r4 = guest::load_u32(base, kFrameTextures + 4 * frame);
  ctx.r5 = guest::load_u32(base, kScreenTextureWord);
  ctx.r6 = kConstants;
  ctx.r7 = 1;
  sub_8262A0B0(ctx, base);
  ctx.r3 = kRenderContext;
  ctx.r4 = kEffectRenderState;
  ctx.r5 = 0;
  sub_8273C920(ctx, base);
}

void effect_render_states(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kEffect;
  sub_8262AB40(ctx, base);
}

constexpr ls::ScreenTextureRow kScreenTextureRow{kEffect, kScreenTexture, kScreenTextureWord};
constexpr ls::FrameTexturesRow kFrameTexturesRow{kFrameNumber, kFrameTextures, kFrameEntries,
                                                 kFrameCount, effect_constants};
constexpr ls::TextureFrameAnimRow kTextureAnimRow{kAnimRecords, kAnimCount};
constexpr ls::RenderHookRow kRenderHookRow{render_effect, ls::kHookRender};
constexpr ls::RenderHookRow kRenderStatesHookRow{effect_render_states, ls::kHookRenderStates};

}  // namespace

// Screen texture: r3 = the scene object (from the loader). The effect's own
// texture headers for the slot, then an 800 x 464 texture in the arena of
// the slot's scene object, its header at 0x834BD67C.
PPC_FUNC_IMPL(__imp__sub_825D1808) { ls::screen_texture(ctx, base, kScreenTextureRow); }

// Frame textures, constants and shaders: from the start method.
PPC_FUNC_IMPL(__imp__sub_825D1900) { ls::frame_textures(ctx, base, kFrameTexturesRow); }

// Effect frame (no arguments; from the frame update while not paused): the
// frame texture advances, the running event adds its impulses, the effect's
// off-screen pass runs and the phase runs down, wrapping below 0.
PPC_FUNC_IMPL(__imp__sub_825D1C88) {
  guest::store_u32(base, kFrameNumber, (guest::load_u32(base, kFrameNumber) + 1) % kFrameCount);

  const auto& event = guest::at<ls::EventRecord>(base, ls::kEventRecord);
  if (event.active == 1) {
    const int32_t time = guest::to_s32(event.time);
    if (event.id == kSingleImpulseEvent) {
      if (time == kSingleImpulseTime) {
        ctx.f1 = guest::load_f32(base, kSingleImpulseStrength);
        impulse(ctx, base, kImpulseCentreA);
      }
    } else if (event.id == kPairImpulseEvent) {
      if (time >= kPairImpulseFrom && time % kPairImpulseEvery == 0) {
        ctx.f1 = guest::load_f32(base, kPairImpulseStrength);
        impulse(ctx, base, kImpulseCentreA);
        // The second impulse keeps r3 and f1 as the first call left them.
        ctx.v[1] = guest::load_v128(base, kImpulseCentreB);
        sub_8262AEB0(ctx, base);
      }
    }
  }

  ctx.r3 = kEffect;
  sub_8262B080(ctx, base);

  double phase =
      guest::round_single(guest::load_f32(base, kPhase) - guest::load_f32(base, kPhaseStep));
  if (phase < 0) phase = guest::round_single(phase + guest::load_f32(base, kPhaseWrap));
  guest::store_f32(base, kPhase, static_cast<float>(phase));
  guest::store_f32(base, kPhaseConstant, static_cast<float>(phase));
}

// Render hook (slot 4): r3 = the hook, r4 = the pipeline's argument. Draws
// the effect; returns the next hook's result, 1 at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_825D1598) { ls::render_hook(ctx, base, kRenderHookRow); }

// Render-state hook (slot 5): r3 = the hook, r4 = the pipeline's argument.
PPC_FUNC_IMPL(__imp__sub_825D1648) { ls::render_hook(ctx, base, kRenderStatesHookRow); }

// Texture frame animation: r3 = the scene object (from the frame update).
// The two animation records at 0x82B828C8 and 0x82B828E8.
PPC_FUNC_IMPL(__imp__sub_825D0768) { ls::texture_frame_anim(ctx, base, kTextureAnimRow); }

// Probe: r3 = the scene object (from the start method). Both texture frame
// animations restart at frame 0; the model entry the probe record names has
// its record at +48 filled from the probe's two integers (nothing when an
// index of the walk is out of range).
PPC_FUNC_IMPL(__imp__sub_825D0698) {
  for (uint32_t i = 0; i < kAnimCount; ++i) {
    guest::at<ls::TextureFrameAnimRecord>(base, kAnimRecords + 32 * i).current = 0;
  }
  const uint32_t entry = velra::game::scene::model_material_slot(
      base, r32(ctx.r3), guest::load_u32(base, kProbe), guest::load_u32(base, kProbe + 4),
      guest::load_u32(base, kProbe + 8));
  if (entry == 0) return;
  ctx.r3 = entry + kProbeEntryRecord;
  ctx.r4 = guest::load_u32(base, kProbe + 12);
  ctx.r5 = guest::load_u32(base, kProbe + 16);
  sub_825B3C30(ctx, base);
}
