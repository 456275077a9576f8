// SwingRigScene's reset pass: every element back at the identity, the
// ripple texture record set up, the 17 draw-state slots and the 40 frame
// textures of the water surface resolved against the loaded data, the scene
// clock and the frame counter at their start, the carriers linked to their
// member blocks and the water surface's ripple field created.
#include "guest.h"
#include "scene/line_and_swing_scenes/swing_rig.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kSwingRigProps = 131;
constexpr uint32_t kRippleTexture = 80;  // the record embedded in the scene
constexpr uint32_t kRippleTextureSetup = 0x82626638;

// The draw-state slots the render passes take: word +0 of each is the
// resolved element of the shared resource set (0 while nothing is loaded).
constexpr uint32_t kDrawStateSlots = 0x82B78190;
constexpr uint32_t kDrawStateSlotSize = 16;
constexpr uint32_t kDrawStateEntries = 0x82B78298;
constexpr uint32_t kDrawStateSlotCount = 17;

constexpr uint32_t kSwingCarrierMembers = 4;
constexpr uint32_t kKeyframePlayer = 0x82E50F80;
constexpr uint32_t kKeyframeStep = 0x825A4320;

// The water surface: its 40 frame textures from the scene's own resource
// set, the frame counter, and its ripple field.
constexpr uint32_t kWaterFrame = 0x83986224;
constexpr uint32_t kWaterFrameTextures = 0x834BF568;
constexpr uint32_t kWaterFrameEntries = 0x82B780A8;
constexpr uint32_t kWaterFrameCount = 40;
constexpr uint32_t kWaterRippleField = 0x83C8C060;
constexpr uint32_t kRippleFieldCreate = 0x826299E8;

void ripple_texture(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.f1 = ctx.f2 = load_f32(base, 0x8228BD50);
  ctx.f3 = load_f32(base, 0x821CE4B8);
  ctx.f4 = load_f32(base, 0x821CE558);
  ctx.f5 = load_f32(base, 0x821CE4D0);
  ctx.r3 = object + kRippleTexture;
  guest::call_indirect(ctx, base, kRippleTextureSetup);
}

void draw_state_slots(PPCContext&, uint8_t* base, uint32_t) {
  const uint32_t resources = load_u32(base, ls::kSharedResources);
  for (uint32_t k = 0; k < kDrawStateSlotCount; ++k) {
    store_u32(
        base, kDrawStateSlots + kDrawStateSlotSize * k,
        ls::packed_resource_entry(base, resources, load_u32(base, kDrawStateEntries + 4 * k)));
  }
}

void link_carriers(PPCContext&, uint8_t* base, uint32_t) {
  for (uint32_t p = 0; p < ls::kSwingCarrierCount; ++p) {
    auto& carrier =
        guest::at<ls::SwingRigRecord>(base, ls::kSwingCarriers + sizeof(ls::SwingRigRecord) * p);
    carrier.block = ls::kSwingCarrierBlocks + sizeof(ls::SwingMemberBlock) * p;
    carrier.members = ls::kSwingFixedMembers;
    carrier.member_count = kSwingCarrierMembers;
  }
}

void keyframe_step(PPCContext& ctx, uint8_t* base, uint32_t) {
  ctx.r3 = kKeyframePlayer;
  guest::call_indirect(ctx, base, kKeyframeStep);
}

using namespace ls::steps;
constexpr ls::SceneStep kReset[] = {
    identity_props(kSwingRigProps),
    named(ripple_texture),
    named(draw_state_slots),
    clock_reset(ls::kSwingClock, 0x823E9434),
    named(link_carriers),
    named(keyframe_step),
    call(0x8261D798),
};

// The water surface's ripple field with its extents and parameters (r3
// returns what the creation returns).
void create_ripple_field(PPCContext& ctx, uint8_t* base) {
  ctx.f1 = ctx.f2 = load_f32(base, 0x8228BD50);
  ctx.f3 = load_f32(base, 0x82B78630);
  ctx.f4 = load_f32(base, 0x8228AD4C);
  ctx.f5 = load_f32(base, 0x821CE7D4);
  ctx.r3 = kWaterRippleField;
  guest::call_indirect(ctx, base, kRippleFieldCreate);
}

constexpr ls::FrameTexturesRow kWaterFrames{.frame_word = kWaterFrame,
                                            .frames = kWaterFrameTextures,
                                            .entries = kWaterFrameEntries,
                                            .count = kWaterFrameCount,
                                            .then = create_ripple_field,
                                            .object_resources = true};

}  // namespace

// Reset pass of the scene (r3), a method of its class table: the elements at
// the identity, the ripple texture, the draw-state slots, the clock, the
// carrier links, one step of the keyframe player, then the water surface.
// Everything it writes is written again the same way by the next run.
PPC_FUNC_IMPL(__imp__sub_8261C1B0) { ls::scene_steps(ctx, base, kReset); }

// Water surface set-up (r3 = the scene): the frame counter at 0, the 40
// frame textures from the scene's resource set (0 each while it is not
// loaded), then the ripple field.
PPC_FUNC_IMPL(__imp__sub_8261D798) { ls::frame_textures(ctx, base, kWaterFrames); }
